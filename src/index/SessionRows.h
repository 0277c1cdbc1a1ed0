#pragma once

#include "index/IndexedSession.h"

class SqlStatement;

// The thirteen session columns every session query selects, from `sessions` aliased `s`, and
// the reading of one such row.
extern const char* const sessionColumns;
IndexedSession readSession(const SqlStatement& row);
