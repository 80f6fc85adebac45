#pragma once
// The script host as the engine sees it: an engine object that loads script
// files and runs script frames. The interpreter implements it; the engine
// creates it through a hook that the application installs, so the engine
// never includes the interpreter. Without a hook the engine runs without
// scripts.
#include "engine/EngineObject.h"

class CScriptValue;

class ScriptHostApi : public EngineObject {
public:
    // Flag bit 1: scripts may create planes and pictures.
    virtual void EnableCreateSet() = 0;
    // Flag bit 2: the entity, picture and plane operations.
    virtual void EnableEntitySet() = 0;
    // Flag bit 4: the resource folder and dynamic loading.
    virtual void EnableResourceSet() = 0;
    // Scripts loaded, and script frames running (the system panel shows both).
    virtual int GetScriptCount() = 0;
    virtual int GetRunningCount() = 0;
    // Compiles the blocks of a whole script file (a string value); the number
    // of blocks read, or -1 when one could not be compiled.
    virtual int LoadScriptFile(CScriptValue text, int unused) = 0;
};

// Makes a new script host, empty; null when none can be made.
using ScriptHostFactory = ScriptHostApi* (*)();

// The application installs the factory before the engine starts; null
// removes it. Answers the factory installed before.
ScriptHostFactory SetScriptHostFactory(ScriptHostFactory factory);
ScriptHostFactory GetScriptHostFactory();
