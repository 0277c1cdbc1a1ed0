#pragma once

#include <QObject>
#include <QPointer>
#include <set>
#include <typeindex>
#include <utility>
#include <vector>

class Companion;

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
// showing (a read it starts, a card it opens). Main thread only.
class CompanionWatch : public QObject {
    Q_OBJECT

public:
    explicit CompanionWatch(QObject* owner = nullptr) : QObject(owner) {}

    // Watches this model from now on (none: nothing); the owner reads the new model itself.
    void watch(Companion* companion);
    Companion* companion() const;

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
