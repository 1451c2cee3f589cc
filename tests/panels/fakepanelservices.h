/*
 * Lets a test run code that asks for panels without opening one: a call only leaves its name and
 * arguments in the inherited recorder.
 */
#pragma once

#include "callrecorder.h"
#include "panels/api/ipanelservices.h"

// The panels' services for the windows that call them: every call recorded
// ("ShowPreferences debugger"), answers from the fields.
struct FakePanelServices : IPanelServices, testsupport::CallRecorder
{
    // Set before the call under test; left false, callers see the preferences as not accepted.
    bool preferencesAccepted = false;

    bool ShowPreferences(const QStringList &pages) override
    {
        record("ShowPreferences", pages);
        return preferencesAccepted;
    }
    void ShowAbout() override { record("ShowAbout"); }
    // The print job is ignored, so only the choice of range can be checked.
    void ShowPrintPreview(IEditorPrintJob &, bool selectionOnly) override
    {
        record("ShowPrintPreview", {selectionOnly ? "selection" : "all"});
    }
    void SetCompletionOptions() override { record("SetCompletionOptions"); }
    void DetectPrograms() override { record("DetectPrograms"); }
    void ShowPhpManual(bool external) override
    {
        record("ShowPhpManual", {external ? "external" : "internal"});
    }
    void ShowProjectFiles() override { record("ShowProjectFiles"); }
};
