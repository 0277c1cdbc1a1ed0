#include "platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class ClipboardPasteboard final : public Pasteboard {
public:
    void setText(const QString& text) override {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            // Cleared first so no richer form of the old contents stays beside the text.
            clipboard->clear();
            clipboard->setText(text);
        }
    }
};

} // namespace

std::shared_ptr<Pasteboard> Pasteboard::general() {
    static const auto pasteboard = std::make_shared<ClipboardPasteboard>();
    return pasteboard;
}
