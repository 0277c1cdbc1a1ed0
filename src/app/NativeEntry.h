#pragma once

// The process entry: tries the command-line modes in order, or starts the menu-bar app.
namespace NativeEntry {
int main(int argc, char** argv);
}
