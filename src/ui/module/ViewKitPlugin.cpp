#include "resources/Fonts.h"

#include <QQmlEngineExtensionPlugin>

void qml_register_types_Corvane_UI();

// The view kit's QML module: its types, and the bundled typeface for every engine that imports it,
// before a view lays out a line of text.
class ViewKitPlugin : public QQmlEngineExtensionPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlEngineExtensionInterface_iid)

public:
    explicit ViewKitPlugin(QObject* parent = nullptr) : QQmlEngineExtensionPlugin(parent) {
        // Referenced, so that the static link keeps the registrations.
        volatile auto registration = &qml_register_types_Corvane_UI;
        Q_UNUSED(registration);
    }

    void initializeEngine(QQmlEngine*, const char*) override { Fonts::install(); }
};

#include "ViewKitPlugin.moc"
