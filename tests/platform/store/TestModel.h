#pragma once

#include "platform/store/ObjectModel.h"

#include <memory>

// A small model with every attribute kind and both relationship shapes:
//   Log  --items (to-many, cascade)-->  Item  (inverse "log", nullify)
//   Log  --route (to-one, cascade)-->   Route (inverse "log", nullify)
namespace storetest {

std::shared_ptr<const platform::ObjectModel> testModel(int version = 1);

} // namespace storetest
