/*
 * Defines the by-name accessors from the one list of sub-models. Each asks the virtual subModels()
 * and dereferences the member found there, so that sub-model must already be made.
 */
#include "companion/CompanionParts.h"

#include "companion/SubModels.h"

#define CORVANE_SUB_MODEL_ACCESSOR(Type, name)                                                     \
    Type& CompanionParts::name() const {                                                           \
        return *subModels().name;                                                                  \
    }
CORVANE_SUB_MODELS(CORVANE_SUB_MODEL_ACCESSOR, CORVANE_SUB_MODEL_ACCESSOR,
                   CORVANE_SUB_MODEL_ACCESSOR)
#undef CORVANE_SUB_MODEL_ACCESSOR
