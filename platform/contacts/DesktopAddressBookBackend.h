#pragma once

#include "platform/contacts/AddressBook.h"

namespace platform::contacts::DesktopAddressBookBackend {

// Evolution Data Server's address books when its registry service is on
// the session bus (running or startable there); null otherwise, and always
// in a build without libebook.
std::shared_ptr<AddressBookBackend> make();

// The part that talks to Evolution Data Server is a module of its own
// (libKovaPlatformContactsEds.so, next to this library), which nothing links:
// libebook brings some forty libraries with it, mapped and started only
// when the first read asks for the desktop's address book. The module
// exports one function, which makes the backend (null without the service).
using MakeEdsBackend = AddressBookBackend *(*)();
inline constexpr const char *kMakeEdsBackendSymbol = "kova_make_eds_address_book_backend";
inline constexpr const char *kEdsModuleFile = "libKovaPlatformContactsEds.so";

} // namespace platform::contacts::DesktopAddressBookBackend
