#pragma once

class TapLinkLabel;

// What a screen reader learns of a TapLinkLabel (the community's names,
// captions and comments, which draw their own text): the text as drawn for
// a name; a link when the text holds links (an author's name opens the
// profile), pressed as a click on it, else static text.
namespace TapLinkLabelAccessible {

// Makes Qt use it for every TapLinkLabel; safe to call again.
void install();

} // namespace TapLinkLabelAccessible
