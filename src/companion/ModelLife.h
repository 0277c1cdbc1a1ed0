#pragma once

// The facade's own moments, which no sub-model owns: the panel or menu shown, the machine asleep
// and the app quitting. The facade writes them; a sub-model that waits on one reads it here by
// reference. Main thread only.
struct ModelLife {
    bool visible = false;
    bool sleeping = false;
    bool quitting = false;
};
