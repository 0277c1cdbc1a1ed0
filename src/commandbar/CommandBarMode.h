#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// What the command bar is doing: searching as the person types, a Deep Search conversation, or
// sending the selected session as a chat. A namespace of its own so the surface and the modes
// can name it without the model, and QML can compare it by name.
namespace CommandBarModes {
Q_NAMESPACE
QML_NAMED_ELEMENT(CommandBarModes)

enum class Mode { Quick, Deep, Send };
Q_ENUM_NS(Mode)
} // namespace CommandBarModes

using CommandBarMode = CommandBarModes::Mode;
