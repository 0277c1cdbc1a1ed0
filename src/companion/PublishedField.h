#pragma once

#include <QObject>
#include <utility>

// The one way a model's published value changes. The model declares `enum class Field` and the
// signal `changed(Field)`, and writes each value's getter and setter as ordinary functions that
// call these. Every assignment is announced, also of an equal value: followers count on it.
template <typename Model, typename Slot, typename Value>
void publish(Model& model, typename Model::Field field, Slot& slot, Value&& value) {
    slot = std::forward<Value>(value);
    emit model.changed(field);
}

// An in-place change of a published value, announced like an assignment.
template <typename Model, typename Slot, typename Change>
void publishChange(Model& model, typename Model::Field field, Slot& slot, Change&& change) {
    std::forward<Change>(change)(slot);
    emit model.changed(field);
}
