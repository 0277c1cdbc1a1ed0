#pragma once

#include <QVariantMap>
#include <memory>

class Companion;
class WorkloadEditorController;

// The workload editor over the preview model, as a fixture's "editor" map sets it up: the
// harness, the workload edited (a reply of the workload-show command, or none for a new one),
// the catalogs and options the companion would have read, the errors it would hold, whether a
// save runs, and the draft's fields as edited so far.
namespace EditorFixture {

std::unique_ptr<WorkloadEditorController> open(Companion& companion, const QVariantMap& editor);

} // namespace EditorFixture
