#pragma once

#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include <memory>

// An active window on SmallProject with the group "Меню" shown and the table
// focused, its questions answered by a scripted prompt.
struct SMenuWindow
{
    CScriptedPrompt prompt;
    CWorkDir dir;
    std::unique_ptr<MainWindow> window;

    SMenuWindow();
};
