#pragma once

#include "callrecorder.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "fakecodemanager.h"

// Code insight's services for the windows that call them: every command recorded
// ("SetInspectorEditor", "LoadProfile Default"), queries answered from the fields; the
// code manager is a FakeCodeManager of its own.
struct FakeCodeInsightServices : ICodeInsightServices, testsupport::CallRecorder
{
    FakeCodeManager manager;
    bool profileFound = false;
    QStringList closingTags; // lower case

    ICodeManager *CodeManager() override { return &manager; }
    std::unique_ptr<ICodeFormatDocument> LoadCodeFormat(const QString &fileName) override
    {
        record("LoadCodeFormat", {fileName});
        return {};
    }
    std::unique_ptr<ICodeFormatDocument> NewCodeFormat() override
    {
        record("NewCodeFormat");
        return {};
    }
    void AddDefaultCodeFormatProfile(ICodeFormatDocument &) override
    {
        record("AddDefaultCodeFormatProfile");
    }
    bool LoadProfile(ICodeFormatDocument &, const QString &profileName) override
    {
        record("LoadProfile", {profileName});
        return profileFound;
    }
    std::unique_ptr<IHtmlAttributeValues> LoadHtmlAttributeValues(const QString &fileName) override
    {
        record("LoadHtmlAttributeValues", {fileName});
        return {};
    }
    std::unique_ptr<IHtmlAttributeValues> NewHtmlAttributeValues() override
    {
        record("NewHtmlAttributeValues");
        return {};
    }
    bool TagNeedsClosing(const QString &tagName) const override
    {
        return closingTags.contains(tagName.toLower());
    }
    void SetInspectorEditor(EditorControl *) override { record("SetInspectorEditor"); }
};
