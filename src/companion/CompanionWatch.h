#pragma once

#include "companion/CompanionParts.h"

#include <QObject>
#include <QPointer>
#include <set>
#include <typeindex>
#include <utility>
#include <vector>

class Companion;
class CompanionCommands;
class QDateTime;
struct Calendar;
struct CompanionHooks;

// What the central model announced during one turn of the event loop, by field.
class CompanionChanges {
public:
    // A field of any sub-model's Field enum.
    template <typename Field> bool has(Field field) const {
        return fields_.count({std::type_index(typeid(Field)), int(field)}) > 0;
    }
    bool empty() const { return fields_.empty(); }
    template <typename Field> void add(Field field) {
        fields_.insert({std::type_index(typeid(Field)), int(field)});
    }

private:
    std::set<std::pair<std::type_index, int>> fields_;
};

// The one way a view model follows the central model: every sub-model that announces anything is
// watched, and changed() tells the owner once per turn of the event loop however many values
// changed, so a refresh that publishes section by section rebuilds each view once. The owner
// re-reads what it shows on every changed(); the fields passed are for what a view does beyond
// showing (a read it starts, a card it opens). It also hands the owner the parts of the watched
// model it reads and the commands it calls, so that a view model includes only their headers and
// is not rebuilt with the facade's; those are called only while a model is watched. Main thread
// only.
class CompanionWatch : public QObject, public CompanionParts {
    Q_OBJECT

public:
    explicit CompanionWatch(QObject* owner = nullptr) : QObject(owner) {}

    // Watches this model from now on (none: nothing); the owner reads the new model itself.
    void watch(Companion* companion);
    // The same for a model that QML hands over as an object (anything else: nothing).
    void watchObject(QObject* companion);
    Companion* companion() const;
    QObject* companionObject() const;
    // This watch while it watches a model, for the owner's reads through it; else none.
    const CompanionWatch* model() const;

    // The watched model's sub-models, named as the facade names them (CompanionParts), and the
    // app's commands.
    const SubModels& subModels() const override;
    CompanionCommands& commands() const;
    // What the facade derives or holds of its own.
    bool isPreview() const;
    bool rangeSettled() const;
    QDateTime currentTime() const;
    Calendar localCalendar() const;
    const CompanionHooks& hooks() const;

signals:
    void changed(const CompanionChanges& changes);

private:
    template <typename Field> void announce(Field field);
    void deliver();

    QPointer<Companion> companion_;
    std::vector<QMetaObject::Connection> connections_;
    CompanionChanges pending_;
    bool queued_ = false;
};
