/*
 * Keeps the installed script host factory in one file-local pointer; setting swaps it and answers
 * the previous one.
 */
#include "engine/ScriptHostApi.h"

namespace {
ScriptHostFactory g_scriptHostFactory = nullptr;
}

ScriptHostFactory SetScriptHostFactory(ScriptHostFactory factory) {
    ScriptHostFactory previous = g_scriptHostFactory;
    g_scriptHostFactory = factory;
    return previous;
}

ScriptHostFactory GetScriptHostFactory() {
    return g_scriptHostFactory;
}
