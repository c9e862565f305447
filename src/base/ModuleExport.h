#pragma once

// Marks the entry points a program module exports; everything else in a module stays hidden.
#ifdef _WIN32
#define VESKAR_MODULE_EXPORT __declspec(dllexport)
#else
#define VESKAR_MODULE_EXPORT __attribute__((visibility("default")))
#endif
