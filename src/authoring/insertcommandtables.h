#pragma once

#include "authoring/insertcommand.h"

// The insert commands of the main window, one table per command family. The
// menus, toolbars and handlers are built from them; rows of way Run name a
// handler with an algorithm of its own.
namespace InsertCommandTables {

// Phrase, font-style, block, structure and media elements, single texts,
// robots metas, document types, the HTML comment and the colour commands.
const TInsertCommandTable &HtmlElements();
// The entries of the Format toolbar's "Formatting" drop-down.
const TInsertCommandTable &FormatOptions();
// Script tags, statements, class and function skeletons, includes, server
// variables, comments, conversion to PHP statements and quote escaping.
const TInsertCommandTable &PhpCode();
// The DocBlock and the phpDoc tags of the PHP toolbar.
const TInsertCommandTable &Documentation();
// Smarty comments, variables, functions and the Smarty class's members.
const TInsertCommandTable &Smarty();
// JavaScript snippets, history calls and library links.
const TInsertCommandTable &JavaScript();
// HTML case, entities, tags, trimming, timestamps, inline todo and bug comments.
const TInsertCommandTable &TextTransforms();
// Style blocks, imports, comments, font faces and font stacks.
const TInsertCommandTable &Css();

// Every table above, in menu order.
QList<const TInsertCommandTable *> All();

} // namespace InsertCommandTables
