#pragma once

#include "platform/contacts/AddressBook.h"

namespace platform::contacts::DesktopAddressBookBackend {

// Evolution Data Server's address books when its registry service is on
// the session bus (running or startable there); null otherwise, and always
// in a build without libebook.
std::shared_ptr<AddressBookBackend> make();

} // namespace platform::contacts::DesktopAddressBookBackend
