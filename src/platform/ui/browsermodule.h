#pragma once

#include <QString>

class IBrowserModule;

// Loads the embedded browser's module when a page is first shown, with what
// the browser engine needs set up first (OpenGL context sharing, the sandbox
// switch as root). Until then the program has none of the engine's libraries
// loaded.
namespace BrowserModule {
// Whether the program was built with the embedded browser.
bool Built();
// Makes an address scheme known to the engine. It must come before the first
// page anywhere in the program; later calls do nothing.
void RegisterScheme(const QString &name);
// The module, loaded on the first call; nullptr when the program was built
// without it or it cannot be loaded (the reason goes to the log).
IBrowserModule *Get();
} // namespace BrowserModule
