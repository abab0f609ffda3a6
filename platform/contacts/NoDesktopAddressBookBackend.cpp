#include "platform/contacts/DesktopAddressBookBackend.h"

// Built without libebook: the desktop offers no address book.
namespace platform::contacts::DesktopAddressBookBackend {

std::shared_ptr<AddressBookBackend> make()
{
    return nullptr;
}

} // namespace platform::contacts::DesktopAddressBookBackend
