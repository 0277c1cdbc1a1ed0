#pragma once

// What the command bar is doing: searching as the person types, a Deep Search conversation, or
// sending the selected session as a chat.
enum class CommandBarMode { quick, deep, send };
