/*
 * Registers the editor's C++ types with the QML engine, after installing the fonts. QML must use
 * the names given here, most of which end in "Rules" and differ from the class names.
 */
#include "workload/WorkloadViews.h"

#include "resources/Fonts.h"
#include "workload/ModelChooser.h"
#include "workload/NameField.h"
#include "workload/SliderTouch.h"
#include "workload/WorkloadDiagram.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadEditorPage.h"
#include "workload/WorkloadFields.h"
#include "workload/WorkloadTally.h"

#include <QQmlEngine>

namespace WorkloadViews {

void install() {
    // The initialiser of a function-local static runs once, even with concurrent callers, so
    // repeated calls register nothing twice.
    static const bool done = [] {
        Fonts::install();
        const char* uri = "Corvane.Workload";
        // QML may name this type and use its properties but not create one; the text is the error
        // it gets on trying.
        qmlRegisterUncreatableType<WorkloadEditorModel>(uri, 1, 0, "WorkloadEditorModel",
                                                        QStringLiteral("made by its window"));
        qmlRegisterType<WorkloadEditorPage>(uri, 1, 0, "WorkloadPageRules");
        qmlRegisterType<WorkloadFields>(uri, 1, 0, "WorkloadFieldsRules");
        qmlRegisterType<NameField>(uri, 1, 0, "NameFieldRules");
        qmlRegisterType<ModelChooser>(uri, 1, 0, "ModelChooserRules");
        qmlRegisterType<WorkloadDiagram>(uri, 1, 0, "WorkloadDiagramRules");
        qmlRegisterType<WorkloadTally>(uri, 1, 0, "WorkloadTallyRules");
        qmlRegisterType<SliderTouch>(uri, 1, 0, "SliderTouch");
        return true;
    }();
    (void)done;
}

} // namespace WorkloadViews
