#pragma once

#include <QString>

#include <functional>

class SettingsView;

// One row of the Settings table: what it shows and what a tap on it does. A
// section is a table of these rows in order (SettingsView::rowsOf), and the
// section's row count is the table's size: a new row is one more entry.
struct SettingsRow
{
    enum class Kind {
        Header,  // the section's title ("Account", "APP OPTIONS", "SUPPORT")
        Account, // signed out the sign-in button, signed in the user's name, e-mail and photo
        Weight,  // the weight, with the arrow the cell draws
        Link,    // a title with the trainer's arrow: opens a screen or a mail
        Action,  // a title alone: asks before it acts
        Units,   // the units switch
        Switch,  // a title with a switch: the switch acts, not a tap on the row
    };
    // How the separator under the row runs (the values the cells' separator
    // helper takes); KeepsOwn leaves the cell's own.
    enum Separator { KeepsOwn = -1, Inset = 1, Hidden = 2, FullWidth = 3 };

    Kind kind = Kind::Link;
    QString title;
    // What a tap on the row does; none for a row whose control acts.
    std::function<void(SettingsView &)> tapped;
    Separator separator = Inset;

    // Switch rows: the switch's object name, its state and what turning it
    // does.
    QString switchName;
    std::function<bool()> isOn;
    std::function<void(SettingsView &, bool on)> switched;
    // The denied permission (a DeniedPermissionType) whose alert leads here;
    // -1 for none.
    int permission = -1;
};
