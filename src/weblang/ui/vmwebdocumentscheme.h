#pragma once

#include "base/highlighterscheme.h"

// The colours the documents' web highlighters start in, and that a Reset of one
// of them in the preferences gives back: one scheme for all 54 attributes of the
// shared engine. The engine's own built-in colours are its defaults elsewhere.
const THighlighterScheme &VmWebDocumentScheme();
