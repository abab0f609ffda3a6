#pragma once

#include "platform/store/ObjectModel.h"

#include <memory>

// The log database's model: the five record entities. Its version is kept in
// the store file; raise it (and add the migration) whenever the layout
// changes.
namespace KovaModel {

constexpr int kVersion = 1;

// The one finalized model of the process.
std::shared_ptr<const platform::ObjectModel> model();

// Where `Record`'s entity is in model(), looked up once: record constructors
// prepare their object by it.
template <class Record>
int entityIndex()
{
    static const int index = model()->entityIndex(Record::entityDescription().name);
    return index;
}

} // namespace KovaModel
