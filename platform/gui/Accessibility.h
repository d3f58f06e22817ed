#pragma once

namespace platform {

// What a screen reader finds of the programs' windows, where Qt's own accessibility leaves
// a gap (the windows name their controls themselves, by a label's buddy or an accessible
// name in their .ui files):
// - a drop-down's list is named after its drop-down;
// - a tool bar's extension button, Qt's helper for buttons that do not fit, is left out
//   while it is hidden, and named while it is shown.
// Installed once, by the application object.
void installAccessibility();

} // namespace platform
