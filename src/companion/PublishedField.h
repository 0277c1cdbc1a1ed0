#pragma once

#include <utility>

// A comma inside a field's type.
#define CORVANE_COMMA ,

// One published value of a model: read through its getter, written only through its setter or
// in-place change, each announcing the model's changed(Field::name) on every assignment (also of
// an equal value). The model declares `enum class Field` and the signal `changed(Field)`.
#define CORVANE_FIELD(Type, name, Name)                                                            \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return name##_;                                                                            \
    }                                                                                              \
    void set##Name(Type value) {                                                                   \
        name##_ = std::move(value);                                                                \
        emit changed(Field::name);                                                                 \
    }                                                                                              \
    template <typename Change> void change##Name(Change&& change) {                                \
        std::forward<Change>(change)(name##_);                                                     \
        emit changed(Field::name);                                                                 \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type name##_{};
