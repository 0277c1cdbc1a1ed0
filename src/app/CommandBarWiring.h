#pragma once

#include "search/CorvaneSearch.h"

#include <QUrl>

class Companion;

// Puts the search switch in charge of the command bar: the switch installs the bar, its hot key,
// the index and the schedulers while the search flag and the user's opt-in are both on; the
// flag's changes and the account it is evaluated for reach it from the model. Main thread only.
namespace CommandBarWiring {

// The command bar and its index as the switch drives them.
CorvaneSearch::Bar bar();

// Follows the model's opt-in, account and the flag from now on, and applies the switch once.
void attach(Companion& companion);
bool searchOn();
void open(const QUrl& link);
// The delegate's policy refresh: a change of the managed policy may change the flag.
void refreshPolicy();
// The app's quit, once its children are ended: the bar's background work (the scan of running
// sessions, the index's refresh, the listing of watched folders) stops, and what still runs is
// waited for. Left running, it would read statics the process destroys as it ends.
void shutDown();

} // namespace CommandBarWiring
