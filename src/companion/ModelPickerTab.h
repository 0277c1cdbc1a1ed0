#pragma once

// The tab shown in a harness's model picker.
enum class ModelPickerTab { workloads, models };
