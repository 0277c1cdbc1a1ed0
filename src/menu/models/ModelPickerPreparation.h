#pragma once
#include "companion/CompanionWatch.h"

#include <QObject>

class Companion;

// Makes each agent's model offer ready as soon as a new catalog arrives (or the agent's model or
// workloads change what it leaves out), idly right after, so the first open of its model card
// finds the catalog's rules already applied. One per model, beside the panel; main thread only.
class ModelPickerPreparation : public QObject {
    Q_OBJECT

public:
    explicit ModelPickerPreparation(Companion& companion, QObject* parent = nullptr);

    // Every agent with a catalog, at once.
    void prepare();

private:
    void schedule();

    CompanionWatch watch_{this};
    bool scheduled_ = false;
};
