#pragma once

#include <QString>
#include <memory>

// The clipboard, behind an interface so models can be tested without a display.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Replaces whatever it held with the text, as plain text only.
    virtual void setText(const QString& text) = 0;

    // The desktop's clipboard; it does nothing without a GUI application (a headless run).
    static std::shared_ptr<Pasteboard> general();
};
