#pragma once

// A past agent session travelling between two machines as one packed chat file: the file format,
// exporting a local session into it and installing a received one as a new local session. Every
// function is synchronous and keeps no state; those that touch files run off the main thread.
#include "share/SessionShareCodexName.h"
#include "share/SessionShareCodexRepairs.h"
#include "share/SessionShareExport.h"
#include "share/SessionShareFolder.h"
#include "share/SessionShareImages.h"
#include "share/SessionShareInstall.h"
#include "share/SessionSharePack.h"
