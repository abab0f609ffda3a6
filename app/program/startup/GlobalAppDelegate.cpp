// Global's way to the application delegate, defined with the program: the
// delegate is the one object above every other layer.
#include "app/services/Global.h"

#include "app/program/kovaAppDelegate.h"

kovaAppDelegate &Global::appDelegate()
{
    return kovaAppDelegate::shared();
}
