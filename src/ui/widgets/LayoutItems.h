/// Emptying a layout whose widgets are rebuilt from their model.
#pragma once

class QLayout;

/// Takes every item out of `layout`; its widgets are hidden at once and deleted on a later turn
/// of the event loop. NB: a rebuild may run from inside a signal of one of those widgets (a
/// click), which must not delete its sender.
void clearLayoutLater(QLayout *layout);
