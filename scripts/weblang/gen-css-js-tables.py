#!/usr/bin/python3
"""Writes the CSS and JavaScript word tables of the web lexer engine.

    scripts/weblang/gen-css-js-tables.py [npm folder]

The word lists and property flags are fixed below. The value-to-property
relations are derived, not typed:
  * CSS 2.1: from the property grammar table of the python3-cssutils Debian
    package (cssutils.profiles, the CSS 2.1 recommendation as regular
    expressions): every keyword a property's expression can spell (only for
    the properties the table marks as CSS 2.1);
  * CSS 1: the CSS 2.1 relations of the CSS 1 properties and CSS 1 values;
  * CSS 3: the CSS 2.1 relations plus every keyword and function name that
    the property's value syntax in css-tree (npm, installed into build/npm by
    scripts/deps/40-npm-oracles.sh) can reach outside function arguments; the
    CSS-wide keywords go with every property it knows.
  * the CSS 3 properties besides the rows below: every unprefixed property that
    css-tree describes and mdn-data marks standard or experimental, its value
    kinds taken from the value types its syntax reaches; their keywords and
    function names join the value list (as plain values: only the fixed function
    list below must be followed by "(").
The property id lives in nine bits of the lexer's range word (511 marks a
vendor property), so at most 510 properties fit.
Outputs: src/weblang/vmwebcsstables.cpp and src/weblang/vmwebjstables.cpp.
"""
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, '/usr/lib/python3/dist-packages')
try:
    import re._parser as sre_parse  # Python 3.11+
    from re import _constants as sre_c
except ImportError:  # older Pythons
    import sre_parse
    import sre_constants as sre_c

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, '..', '..'))

KIND_BITS = {
    'lists': [16], 'font-weight hundreds': [17], 'colours': [18], 'strings': [19],
    'any identifier': [20], 'negative integers': [21], 'integers': [22],
    'negative numbers': [23], 'numbers': [24], 'negative percentages': [25],
    'percentages': [26], 'negative lengths': [27], 'lengths': [28], 'times': [29],
    'frequencies': [30], 'angles': [31], 'keywords only': [],
}
VERSION_BITS = {'1, 2.1, 3': 0x7, '2.1, 3': 0x6, '3': 0x4}
MAX_PROPERTIES = 510
CSS_WIDE_KEYWORDS = {'inherit', 'initial', 'unset', 'revert', 'revert-layer'}

# What a css-tree value type lets a property hold besides keywords. "fr" counts
# as a length unit of the lexer, so <flex> maps to lengths.
TYPE_KINDS = {
    'length': 'negative lengths, lengths',
    'length-percentage': 'negative lengths, lengths, negative percentages, percentages',
    'percentage': 'negative percentages, percentages',
    'flex': 'lengths',
    'number': 'negative numbers, numbers',
    'integer': 'negative integers, integers',
    'time': 'times',
    'angle': 'angles',
    'frequency': 'frequencies',
    'string': 'strings',
    'custom-ident': 'any identifier',
    'dashed-ident': 'any identifier',
    'ident': 'any identifier',
    'family-name': 'strings, any identifier',
    'hex-color': 'colours',
    'color': 'colours',
}

# Properties: (CSS versions, value kinds accepted besides keywords, names).
PROPERTY_ROWS = [
    ('1, 2.1, 3', 'keywords only', [
        'background-image', 'border-style', 'clear', 'display', 'float', 'font-style',
        'list-style', 'list-style-image', 'list-style-position', 'list-style-type',
        'text-transform', 'white-space',
    ]),
    ('1, 2.1, 3', 'lists', [
        'background-attachment', 'background-repeat', 'font-variant',
    ]),
    ('1, 2.1, 3', 'lists, font-weight hundreds, strings, any identifier, percentages, lengths', [
        'font',
    ]),
    ('1, 2.1, 3', 'lists, colours, negative percentages, percentages, negative lengths, lengths', [
        'background',
    ]),
    ('1, 2.1, 3', 'lists, strings, any identifier', [
        'font-family',
    ]),
    ('1, 2.1, 3', 'lists, negative percentages, percentages, negative lengths, lengths', [
        'background-position',
    ]),
    ('1, 2.1, 3', 'font-weight hundreds', [
        'font-weight',
    ]),
    ('1, 2.1, 3', 'colours', [
        'background-color', 'border-color', 'color', 'text-decoration',
    ]),
    ('1, 2.1, 3', 'colours, lengths', [
        'border', 'border-bottom', 'border-left', 'border-right', 'border-top',
    ]),
    ('1, 2.1, 3', 'strings', [
        'text-align',
    ]),
    ('1, 2.1, 3', 'numbers, percentages, lengths', [
        'line-height',
    ]),
    ('1, 2.1, 3', 'negative percentages, percentages, negative lengths, lengths', [
        'letter-spacing', 'margin', 'margin-bottom', 'margin-left', 'margin-right',
        'margin-top', 'text-indent', 'vertical-align', 'word-spacing',
    ]),
    ('1, 2.1, 3', 'percentages, lengths', [
        'font-size', 'height', 'padding', 'padding-bottom', 'padding-left', 'padding-right',
        'padding-top', 'width',
    ]),
    ('1, 2.1, 3', 'lengths', [
        'border-bottom-width', 'border-left-width', 'border-right-width',
        'border-top-width', 'border-width',
    ]),
    ('2.1, 3', 'keywords only', [
        'border-bottom-style', 'border-collapse', 'border-left-style', 'border-right-style',
        'border-top-style', 'caption-side', 'clip', 'cue', 'cue-after', 'direction',
        'empty-cells', 'outline-style', 'overflow', 'page-break-after', 'page-break-before',
        'page-break-inside', 'play-during', 'position', 'speak', 'speak-header',
        'speak-numeral', 'speak-punctuation', 'table-layout', 'unicode-bidi', 'visibility',
    ]),
    ('2.1, 3', 'lists', [
        'cursor',
    ]),
    ('2.1, 3', 'lists, strings, any identifier, numbers', [
        'voice-family',
    ]),
    ('2.1, 3', 'colours', [
        'border-bottom-color', 'border-left-color', 'border-right-color',
        'border-top-color', 'outline-color',
    ]),
    ('2.1, 3', 'colours, lengths', [
        'outline',
    ]),
    ('2.1, 3', 'strings', [
        'quotes',
    ]),
    ('2.1, 3', 'strings, any identifier', [
        'content',
    ]),
    ('2.1, 3', 'any identifier, negative integers, integers', [
        'counter-increment', 'counter-reset',
    ]),
    ('2.1, 3', 'negative integers, integers', [
        'z-index',
    ]),
    ('2.1, 3', 'integers', [
        'orphans', 'widows',
    ]),
    ('2.1, 3', 'numbers', [
        'pitch-range', 'richness', 'speech-rate', 'stress',
    ]),
    ('2.1, 3', 'numbers, percentages', [
        'cue-before', 'volume',
    ]),
    ('2.1, 3', 'negative percentages, percentages, negative lengths, lengths', [
        'bottom', 'left', 'right', 'top',
    ]),
    ('2.1, 3', 'percentages, lengths', [
        'max-height', 'max-width', 'min-height', 'min-width',
    ]),
    ('2.1, 3', 'percentages, times', [
        'pause', 'pause-after', 'pause-before',
    ]),
    ('2.1, 3', 'lengths', [
        'border-spacing', 'outline-width',
    ]),
    ('2.1, 3', 'frequencies', [
        'pitch',
    ]),
    ('2.1, 3', 'angles', [
        'azimuth', 'elevation',
    ]),
    ('3', 'keywords only', [
        'alignment-baseline', 'backface-visibility', 'border-image-repeat',
        'border-image-source', 'box-decoration-break', 'box-sizing', 'break-after',
        'break-before', 'break-inside', 'column-fill', 'column-rule-style',
        'dominant-baseline', 'flex-direction', 'font-kerning', 'font-stretch',
        'font-synthesis', 'font-variant-caps', 'font-variant-east-asian',
        'font-variant-ligatures', 'font-variant-numeric', 'hanging-punctuation', 'hyphens',
        'image-rendering', 'image-resolution', 'line-break', 'marks', 'object-fit',
        'overflow-x', 'overflow-y', 'resize', 'ruby-align', 'ruby-position', 'size',
        'text-align-last', 'text-decoration-line', 'text-decoration-skip',
        'text-decoration-style', 'text-emphasis-position', 'text-justify',
        'text-orientation', 'text-underline-position', 'text-wrap', 'transform',
        'transform-style', 'voice-stress', 'word-break', 'word-wrap', 'writing-mode',
    ]),
    ('3', 'lists', [
        'animation-direction', 'animation-play-state', 'animation-timing-function',
        'background-clip', 'background-origin', 'transition-timing-function',
    ]),
    ('3', 'lists, colours, any identifier, negative lengths, lengths', [
        'text-shadow',
    ]),
    ('3', 'lists, colours, lengths', [
        'box-shadow',
    ]),
    ('3', 'lists, strings, integers', [
        'font-feature-settings',
    ]),
    ('3', 'lists, any identifier', [
        'animation-name', 'font-variant-alternates', 'transition-property',
    ]),
    ('3', 'lists, any identifier, negative integers, integers', [
        'unicode-range',
    ]),
    ('3', 'lists, any identifier, times', [
        'transition',
    ]),
    ('3', 'lists, numbers', [
        'animation-iteration-count',
    ]),
    ('3', 'lists, numbers, times', [
        'animation',
    ]),
    ('3', 'lists, times', [
        'animation-delay', 'animation-duration', 'transition-delay', 'transition-duration',
    ]),
    ('3', 'colours', [
        'column-rule-color', 'text-decoration-color', 'text-emphasis-color',
    ]),
    ('3', 'colours, strings', [
        'text-emphasis',
    ]),
    ('3', 'colours, lengths', [
        'column-rule',
    ]),
    ('3', 'strings', [
        'font-language-override', 'grid-template', 'hyphenate-character',
        'text-emphasis-style',
    ]),
    ('3', 'strings, any identifier', [
        'src',
    ]),
    ('3', 'strings, integers', [
        'grid-column', 'grid-row',
    ]),
    ('3', 'any identifier', [
        'appearance', 'page',
    ]),
    ('3', 'integers', [
        'column-count', 'column-span',
    ]),
    ('3', 'integers, lengths', [
        'columns',
    ]),
    ('3', 'negative numbers, numbers', [
        'voice-balance',
    ]),
    ('3', 'numbers', [
        'font-size-adjust', 'opacity', 'perspective',
    ]),
    ('3', 'numbers, percentages', [
        'border-image-slice', 'voice-pitch', 'voice-volume',
    ]),
    ('3', 'numbers, percentages, lengths', [
        'border-image',
    ]),
    ('3', 'numbers, lengths', [
        'border-image-outset',
    ]),
    ('3', 'percentages', [
        'voice-rate',
    ]),
    ('3', 'percentages, lengths', [
        'background-size', 'baseline-shift', 'border-bottom-left-radius',
        'border-bottom-right-radius', 'border-image-width', 'border-radius',
        'border-top-left-radius', 'border-top-right-radius', 'object-position',
        'perspective-origin', 'transform-origin',
    ]),
    ('3', 'lengths', [
        'bleed', 'column-gap', 'column-rule-width', 'column-width', 'outline-offset',
    ]),
    ('3', 'times', [
        'rest', 'rest-after', 'rest-before', 'voice-duration',
    ]),
    ('3', 'angles', [
        'image-orientation',
    ]),
]

# Value keywords.
VALUES = [
    'a3', 'a4', 'a5', 'above', 'absolute', 'additional-ligatures', 'afar', 'after',
    'after-edge', 'alias', 'aliceblue', 'all', 'allow-end', 'all-petite-caps', 'all-scroll',
    'all-small-caps', 'alphabetic', 'alternate', 'always', 'amharic', 'amharic-abegede',
    'annotation', 'antiquewhite', 'aqua', 'aquamarine', 'arabic-indic', 'armenian',
    'asterisks', 'attr', 'auto', 'avoid', 'avoid-column', 'avoid-page', 'azure', 'b4', 'b5',
    'back', 'background-color', 'background-image', 'background-position', 'balance', 'bar',
    'baseline', 'before', 'before-edge', 'behind', 'beige', 'below', 'bengali',
    'bidi-override', 'binary', 'bisque', 'black', 'blanchedalmond', 'blink', 'block',
    'block-line-height', 'block-reverse', 'blue', 'blueviolet', 'bold', 'bolder',
    'border-bottom-color', 'border-bottom-width', 'border-box', 'border-color',
    'border-left-color', 'border-left-width', 'border-right-color', 'border-right-width',
    'border-spacing', 'border-top-color', 'border-top-width', 'border-width', 'both', 'bottom',
    'box', 'break-all', 'break-word', 'brown', 'bt', 'burlywood', 'button', 'cadetblue',
    'cambodian', 'capitalize', 'caps-height', 'caption', 'cell', 'center', 'center-left',
    'center-right', 'central', 'character-variant', 'chartreuse', 'check', 'checkbox',
    'checkbox-group', 'child', 'chocolate', 'circle', 'circled-decimal', 'circled-lower-latin',
    'circled-upper-latin', 'cjk-earthly-branch', 'cjk-heavenly-stem', 'cjk-ideographic',
    'clone', 'closed', 'close-quote', 'code', 'collapse', 'color', 'col-resize', 'column',
    'columns', 'combo-box', 'common-ligatures', 'compact', 'condensed', 'consider-shifts',
    'contain', 'content', 'content-box', 'contents', 'context-menu', 'contextual',
    'continuous', 'copy', 'coral', 'cornflowerblue', 'cornsilk', 'counter', 'counters',
    'cover', 'crimson', 'crop', 'cross', 'crosshair', 'cubic-bezier', 'current', 'cursive',
    'cyan', 'darkblue', 'darkcyan', 'darkgoldenrod', 'darkgray', 'darkgreen', 'darkgrey',
    'darkkhaki', 'darkmagenta', 'darkolivegreen', 'darkorange', 'darkorchid', 'darkred',
    'darksalmon', 'darkseagreen', 'darkslateblue', 'darkslategray', 'darkslategrey',
    'darkturquoise', 'darkviolet', 'dashed', 'date', 'decimal', 'decimal-leading-zero',
    'deeppink', 'deepskyblue', 'default', 'desktop', 'devanagari', 'diagonal-fractions',
    'dialog', 'diamond', 'digits', 'dimgray', 'dimgrey', 'disc', 'discard', 'disregard-shifts',
    'distribute', 'distribute-letter', 'distribute-space', 'document', 'document-url',
    'dodgerblue', 'dot', 'dotted', 'dotted-decimal', 'double', 'double-circle',
    'double-circled-decimal', 'each-line', 'ease', 'ease-in', 'ease-in-out', 'ease-out',
    'embed', 'end', 'endnote', 'env', 'e-resize', 'ethiopic', 'ethiopic-abegede',
    'ethiopic-abegede-am-et', 'ethiopic-abegede-gez', 'ethiopic-abegede-ti-er',
    'ethiopic-abegede-ti-et', 'ethiopic-halehame-aa-er', 'ethiopic-halehame-aa-et',
    'ethiopic-halehame-am-et', 'ethiopic-halehame-gez', 'ethiopic-halehame-om-et',
    'ethiopic-halehame-sid-et', 'ethiopic-halehame-so-et', 'ethiopic-halehame-ti-er',
    'ethiopic-halehame-ti-et', 'ethiopic-halehame-tig', 'ethiopic-numeric', 'ew-resize',
    'exclude-ruby', 'expanded', 'extra-condensed', 'extra-expanded', 'fantasy', 'far-left',
    'far-right', 'fast', 'faster', 'female', 'field', 'fill', 'filled',
    'filled-circled-decimal', 'firebrick', 'first', 'fixed', 'flat', 'flexbox', 'floralwhite',
    'font-size', 'font-weight', 'foo', 'footnote', 'footnotes', 'force-end', 'force-start',
    'forestgreen', 'format', 'forward', 'from-image', 'front', 'fuchsia', 'fullwidth',
    'full-width', 'gainsboro', 'georgian', 'ghostwhite', 'gold', 'goldenrod', 'gray', 'green',
    'greenyellow', 'grey', 'grid', 'grid-height', 'groove', 'gujarati', 'gurmukhi', 'hanging',
    'hangul', 'hangul-consonant', 'hebrew', 'height', 'help', 'here', 'hidden', 'hide', 'high',
    'higher', 'hiragana', 'hiragana-iroha', 'historical-forms', 'historical-ligatures',
    'hojo-kanji', 'honeydew', 'horizontal', 'horizontal-tb', 'hotpink', 'hsl', 'hsla',
    'hyperlink', 'hyphen', 'icon', 'ideograph-alpha', 'ideographic', 'ideograph-numeric',
    'include-ruby', 'increment', 'indianred', 'indigo', 'infinite', 'inherit', 'inhibit',
    'initial', 'ink', 'inline', 'inline-block', 'inline-flexbox', 'inline-grid',
    'inline-line-height', 'inline-reverse', 'inline-table', 'inset', 'inset-rect', 'inside',
    'inter-cluster', 'inter-ideograph', 'inter-word', 'invert', 'isolate', 'italic', 'ivory',
    'japanese-formal', 'japanese-informal', 'jis04', 'jis78', 'jis83', 'jis90', 'justify',
    'kannada', 'kashida', 'katakana', 'katakana-iroha', 'keep-all', 'keep-end', 'keep-words',
    'khaki', 'khmer', 'landscape', 'lao', 'large', 'large-kana', 'larger', 'last', 'lavender',
    'lavenderblush', 'lawngreen', 'layer', 'ledger', 'left', 'left-side', 'leftwards', 'legal',
    'lemonchiffon', 'letter', 'letter-spacing', 'level', 'lightblue', 'lightcoral',
    'lightcyan', 'lighter', 'lightgoldenrodyellow', 'lightgray', 'lightgreen', 'lightgrey',
    'lightpink', 'lightsalmon', 'lightseagreen', 'lightskyblue', 'lightslategray',
    'lightslategrey', 'lightsteelblue', 'lightyellow', 'lime', 'limegreen', 'linear',
    'line-edge', 'line-height', 'linen', 'line-through', 'lining-nums', 'list-item',
    'list-menu', 'literal-punctuation', 'local', 'loose', 'loud', 'low', 'lower',
    'lower-alpha', 'lower-armenian', 'lowercase', 'lower-greek', 'lower-hexadecimal',
    'lower-latin', 'lower-norwegian', 'lower-roman', 'lr', 'ltr', 'magenta', 'malayalam',
    'male', 'manual', 'margin-bottom', 'margin-left', 'margin-right', 'margin-top', 'maroon',
    'marquee', 'marquee-block', 'marquee-line', 'match-parent', 'mathematical', 'matrix',
    'matrix3d', 'max-content', 'max-height', 'max-size', 'max-width', 'medium',
    'mediumaquamarine', 'mediumblue', 'mediumorchid', 'mediumpurple', 'mediumseagreen',
    'mediumslateblue', 'mediumspringgreen', 'mediumturquoise', 'mediumvioletred', 'meet',
    'menu', 'menubar', 'menu-item', 'message-box', 'middle', 'midnightblue', 'min-content',
    'min-height', 'minmax', 'mintcream', 'min-width', 'mistyrose', 'mix', 'moccasin', 'modal',
    'moderate', 'mongolian', 'monospace', 'move', 'myanmar', 'navajowhite', 'navy',
    'ne-resize', 'nesw-resize', 'neutral', 'new', 'next', 'nlckanji',
    'no-additional-ligatures', 'no-change', 'no-close-quote', 'no-common-ligatures',
    'no-content', 'no-contextual', 'no-display', 'no-drop', 'no-historical-ligatures',
    'no-justify', 'no-limit', 'none', 'no-open-quote', 'no-punctuation', 'no-repeat', 'normal',
    'not-allowed', 'nowrap', 'n-resize', 'ns-resize', 'nw-resize', 'nwse-resize', 'objects',
    'oblique', 'octal', 'off', 'old', 'oldlace', 'oldstyle-nums', 'olive', 'olivedrab',
    'ommon-ligatures', 'on', 'once', 'opacity', 'open', 'open-quote', 'optimize-contrast',
    'orange', 'orangered', 'orchid', 'ordinal', 'oriya', 'ornament', 'oromo', 'outline-color',
    'outline-offset', 'outline-tree', 'outline-width', 'outset', 'outside', 'overline',
    'padding-bottom', 'padding-box', 'padding-left', 'padding-right', 'padding-top', 'page',
    'palegoldenrod', 'palegreen', 'paleturquoise', 'palevioletred', 'panner', 'papayawhip',
    'parent', 'parenthesised-decimal', 'parenthesised-lower-latin', 'password', 'paused',
    'peachpuff', 'pending', 'persian', 'perspective', 'peru', 'petite-caps', 'pink',
    'plaintext', 'plum', 'pointer', 'pop-up-menu', 'portrait', 'powderblue', 'pre', 'pre-line',
    'preserve', 'preserve-3d', 'preserve-breaks', 'pre-wrap', 'progress', 'proportional-nums',
    'proportional-width', 'pull-down-menu', 'punctuation', 'purple', 'push-button',
    'radio-button', 'radio-group', 'radio-groupradio-group', 'range', 'rect', 'red', 'reduced',
    'relative', 'repeat', 'repeat-x', 'repeat-y', 'reset-size', 'reverse', 'rgb', 'rgba',
    'ridge', 'right', 'right-side', 'rightwards', 'rl', 'root', 'rosybrown', 'rotate',
    'rotate3d', 'rotate-left', 'rotate-normal', 'rotate-right', 'rotatex', 'rotatey',
    'rotatez', 'round', 'row-resize', 'rows', 'royalblue', 'rtl', 'ruby', 'ruby-base',
    'ruby-base-group', 'ruby-text', 'ruby-text-group', 'run-in', 'running', 'saddlebrown',
    'salmon', 'same', 'sandybrown', 'sans-serif', 'scale', 'scale3d', 'scalex', 'scaley',
    'scalez', 'scroll', 'scrollbar', 'seagreen', 'seashell', 'section-note', 'semi-condensed',
    'semi-expanded', 'separate', 'se-resize', 'serif', 'sesame', 'show', 'sidama', 'sienna',
    'signature', 'silent', 'silver', 'simp-chinese-formal', 'simp-chinese-informal',
    'simplified', 'skew', 'skewx', 'skewy', 'skyblue', 'slashed-zero', 'slateblue',
    'slategray', 'slategrey', 'slice', 'slide', 'slow', 'slower', 'small', 'small-caps',
    'small-caption', 'smaller', 'snow', 'soft', 'solid', 'somali', 'space', 'spaces',
    'spell-out', 'spread', 'springgreen', 'square', 's-resize', 'stacked-fractions', 'start',
    'static', 'status-bar', 'steelblue', 'stretch', 'strict', 'strong', 'style', 'styleset',
    'stylistic', 'sub', 'subscript', 'super', 'superscript', 'swash', 'sw-resize', 'syriac',
    'tab', 'table', 'table-caption', 'table-cell', 'table-column', 'table-column-group',
    'table-footer-group', 'table-header-group', 'table-row', 'table-row-group', 'tabular-nums',
    'tamil', 'tan', 'tb', 'teal', 'telugu', 'text', 'text-after-edge', 'text-before-edge',
    'text-bottom', 'text-indent', 'text-shadow', 'text-size', 'text-top', 'thai', 'thick',
    'thin', 'thistle', 'tibetan', 'tigre', 'tigrinya-er', 'tigrinya-er-abegede', 'tigrinya-et',
    'tigrinya-et-abegede', 'titling-caps', 'tomato', 'tooltip', 'top', 'trad-chinese-formal',
    'trad-chinese-informal', 'traditional', 'translate', 'translate3d', 'translatex',
    'translatey', 'translatez', 'transparent', 'triangle', 'trim-inner', 'turquoise',
    'ultra-condensed', 'ultra-expanded', 'underline', 'unicase', 'unrestricted', 'upper-alpha',
    'upper-armenian', 'uppercase', 'upper-greek', 'upper-hexadecimal', 'upper-latin',
    'upper-norwegian', 'upper-roman', 'upright', 'urdu', 'url', 'use-script', 'vertical',
    'vertical-align', 'vertical-lr', 'vertical-right', 'vertical-rl', 'vertical-text',
    'violet', 'visibility', 'visible', 'wait', 'wave', 'weak', 'weight', 'wheat', 'white',
    'whitesmoke', 'width', 'window', 'word-spacing', 'workspace', 'w-resize', 'x-fast',
    'x-high', 'x-large', 'x-loud', 'x-low', 'x-slow', 'x-small', 'x-soft', 'x-strong',
    'x-weak', 'xx-large', 'xx-small', 'yellow', 'yellowgreen', 'young', 'z-index', 'zoom',
]

# Values that go with at least one property in CSS 1.
CSS1_VALUES = [
    'aqua', 'auto', 'baseline', 'black', 'blink', 'block', 'blue', 'bold', 'bolder', 'both',
    'bottom', 'capitalize', 'center', 'circle', 'cursive', 'dashed', 'decimal', 'disc',
    'dotted', 'double', 'fantasy', 'fixed', 'fuchsia', 'gray', 'green', 'groove', 'inline',
    'inset', 'inside', 'italic', 'justify', 'large', 'larger', 'left', 'lighter', 'lime',
    'line-through', 'list-item', 'lower-alpha', 'lowercase', 'lower-roman', 'maroon', 'medium',
    'middle', 'monospace', 'navy', 'none', 'no-repeat', 'normal', 'nowrap', 'oblique', 'olive',
    'outset', 'outside', 'overline', 'pre', 'purple', 'red', 'repeat', 'repeat-x', 'repeat-y',
    'rgb', 'ridge', 'right', 'sans-serif', 'scroll', 'serif', 'silver', 'small', 'small-caps',
    'smaller', 'solid', 'square', 'sub', 'super', 'teal', 'text-bottom', 'text-top', 'thick',
    'thin', 'top', 'transparent', 'underline', 'upper-alpha', 'uppercase', 'upper-roman',
    'url', 'white', 'x-large', 'x-small', 'xx-large', 'xx-small', 'yellow',
]

# Values that first go with a property in CSS 2.1.
CSS21_VALUES = [
    'above', 'absolute', 'always', 'armenian', 'attr', 'avoid', 'behind', 'below',
    'bidi-override', 'caption', 'center-left', 'center-right', 'child', 'close-quote', 'code',
    'collapse', 'continuous', 'counter', 'counters', 'crosshair', 'decimal-leading-zero',
    'default', 'digits', 'embed', 'e-resize', 'far-left', 'far-right', 'fast', 'faster',
    'female', 'georgian', 'help', 'hidden', 'hide', 'high', 'higher', 'icon', 'inherit',
    'inline-block', 'inline-table', 'invert', 'left-side', 'leftwards', 'level', 'loud', 'low',
    'lower', 'lower-greek', 'lower-latin', 'ltr', 'male', 'menu', 'message-box', 'mix', 'move',
    'ne-resize', 'no-close-quote', 'no-open-quote', 'n-resize', 'nw-resize', 'once',
    'open-quote', 'orange', 'pointer', 'pre-line', 'pre-wrap', 'progress', 'rect', 'relative',
    'right-side', 'rightwards', 'rtl', 'run-in', 'separate', 'se-resize', 'show', 'silent',
    'slow', 'slower', 'small-caption', 'soft', 'spell-out', 's-resize', 'static', 'status-bar',
    'sw-resize', 'table', 'table-caption', 'table-cell', 'table-column', 'table-column-group',
    'table-footer-group', 'table-header-group', 'table-row', 'table-row-group', 'text',
    'upper-latin', 'visible', 'wait', 'w-resize', 'x-fast', 'x-high', 'x-loud', 'x-low',
    'x-slow', 'x-soft',
]

# Value keywords that name functions (always followed by "(").
FUNCTIONS = [
    'annotation', 'attr', 'character-variant', 'content', 'counter', 'cubic-bezier', 'date',
    'env', 'format', 'hsl', 'hsla', 'inset-rect', 'matrix', 'matrix3d', 'minmax', 'ornament',
    'pending', 'perspective', 'rect', 'rgb', 'rgba', 'rotate', 'rotate3d', 'rotatex',
    'rotatey', 'rotatez', 'scale', 'scale3d', 'scalex', 'scaley', 'scalez', 'skew', 'skewx',
    'skewy', 'styleset', 'stylistic', 'swash', 'translate', 'translate3d', 'translatex',
    'translatey', 'translatez', 'url',
]

# Special keywords: (flag bits, names).
SPECIAL_ROWS = [
    ([14, 0, 1, 2], [
        'active', 'first-letter', 'first-line', 'link',
    ]),  # pseudo-classes and -elements, CSS 1, 2.1, 3
    ([14, 1, 2], [
        'after', 'before', 'first-child', 'focus', 'hover', 'visited',
    ]),  # pseudo-classes and -elements, CSS 2.1, 3
    ([14, 10, 1, 2], [
        'lang',
    ]),  # functional pseudo-class, CSS 2.1, 3
    ([14, 2], [
        'checked', 'disabled', 'empty', 'enabled', 'first-of-type', 'last-child',
        'last-of-type', 'only-child', 'only-of-type', 'root', 'target', 'warning',
    ]),  # pseudo-classes, CSS 3
    ([14, 10, 2], [
        'not', 'nth-child', 'nth-last-child', 'nth-last-of-type', 'nth-of-type',
    ]),  # functional pseudo-classes, CSS 3
    ([11], [
        'first', 'left', 'right',
    ]),  # page pseudo-classes
    ([12], [
        'charset', 'font-face', 'import', 'media', 'page',
    ]),  # at-rule names
    ([13], [
        'all', 'braille', 'embossed', 'handheld', 'print', 'projection', 'screen', 'speech',
        'tty', 'tv',
    ]),  # media types
    ([27, 28], [
        'ch', 'cm', 'em', 'ex', 'gd', 'in', 'mm', 'pc', 'pt', 'px', 'rem', 'vh', 'vm', 'vw',
    ]),  # length units
    ([29], [
        'ms', 's',
    ]),  # time units
    ([30], [
        'hz', 'khz',
    ]),  # frequency units
    ([31], [
        'deg', 'grad', 'rad', 'turn',
    ]),  # angle units
    ([1, 2], [
        'auto', 'url',
    ]),  # other words
    ([], [
        'important',
    ]),  # other words
]

JS_KEYWORDS = [
    'break', 'case', 'catch', 'continue', 'default', 'delete', 'do', 'else', 'false',
    'finally', 'for', 'function', 'if', 'in', 'instanceof', 'new', 'return', 'switch',
    'this', 'throw', 'true', 'try', 'typeof', 'var', 'void', 'while', 'with', 'abstract',
    'boolean', 'byte', 'char', 'class', 'const', 'debugger', 'double', 'enum', 'export',
    'extends', 'final', 'float', 'goto', 'implements', 'import', 'int', 'interface', 'long',
    'native', 'package', 'private', 'protected', 'public', 'short', 'static', 'super',
    'synchronized', 'throws', 'transient', 'volatile',
    # Later editions: declarations, generators and async functions, the null literal
    # and the contextual words of for-of loops, accessors and modules.
    'let', 'yield', 'async', 'await', 'of', 'get', 'set', 'null', 'as', 'from',
]

# Words reserved in the third edition only; plain names today (kept at their indexes so
# token ids stay stable).
JS_NO_LONGER_RESERVED = {
    'abstract', 'boolean', 'byte', 'char', 'double', 'final', 'float', 'goto', 'int',
    'long', 'native', 'short', 'synchronized', 'throws', 'transient', 'volatile',
}

# Contextual words: keywords only where a name, "#", "[", "{", "*", a quote or the line
# end follows ("let x", "get [k]()", "from 'm'"), else names ("function get(", "(set)");
# "async" also before "(".
JS_BEFORE_NAME_WORDS = {'let', 'static', 'async', 'of', 'get', 'set', 'as', 'from'}
JS_BEFORE_PAREN_WORDS = {'async'}
# Keywords but before a property key's ":" or an assignment, where they are names.
JS_NOT_BEFORE_ASSIGN_WORDS = {'yield', 'await'}

# Words after which "/" divides: literals, and contextual words that are mostly names.
JS_OPERAND_WORDS = {
    'this', 'true', 'false', 'super', 'null', 'let', 'async', 'get', 'set', 'static', 'as',
    'from',
}


def order_key(name):
    return name.replace('-', '')


def word_hash(word):
    h = 0
    for c in word:
        if c.isalpha():
            h += ord(c.lower()) - 96
        elif c.isdigit():
            h += ord(c) - 48 + 27
        elif c == '_':
            h += 37
        elif c == '-':
            h += 38
        elif c == ':':
            h += 39
    return h


# --- words a regular expression can spell ------------------------------------------------

IDENT = re.compile(r'-?[a-z][a-z0-9-]*')
LIMIT = 4096


def finite(item):
    """The finite set of strings one parsed regex item matches, or None."""
    op, av = item
    if op is sre_c.LITERAL:
        return {chr(av)}
    if op is sre_c.AT:
        return {''}
    if op is sre_c.IN:
        chars = set()
        for iop, iav in av:
            if iop is sre_c.LITERAL:
                chars.add(chr(iav))
            elif iop is sre_c.RANGE and iav[1] - iav[0] < 10:
                chars.update(chr(c) for c in range(iav[0], iav[1] + 1))
            else:
                return None
        return chars
    if op is sre_c.SUBPATTERN:
        return finite_seq(av[-1])
    if op is sre_c.BRANCH:
        out = set()
        for branch in av[1]:
            s = finite_seq(branch)
            if s is None:
                return None
            out |= s
        return out
    if op in (sre_c.MAX_REPEAT, sre_c.MIN_REPEAT):
        lo, hi, sub = av
        if hi <= 1:
            s = finite_seq(sub)
            return None if s is None else (s | {''} if lo == 0 else s)
        return None
    return None


def finite_seq(seq):
    out = {''}
    for item in seq:
        s = finite(item)
        if s is None or len(out) * len(s) > LIMIT:
            return None
        out = {a + b for a in out for b in s}
    return out


def emit(strings, words):
    for s in strings:
        s = s.lower()
        for m in IDENT.finditer(s):
            words.add(m.group(0))


def spell(seq, words):
    """Adds every identifier that the regex sequence can spell to words."""
    prefix = {''}
    for item in seq:
        s = finite(item)
        if s is not None and len(prefix) * len(s) <= LIMIT:
            prefix = {a + b for a in prefix for b in s}
            continue
        emit(prefix, words)
        prefix = {''}
        op, av = item
        if op is sre_c.SUBPATTERN:
            spell(av[-1], words)
        elif op is sre_c.BRANCH:
            for branch in av[1]:
                spell(branch, words)
        elif op in (sre_c.MAX_REPEAT, sre_c.MIN_REPEAT):
            spell(av[2], words)
        elif s is not None:
            emit(s, words)
    emit(prefix, words)


def css21_keywords():
    """Keywords per CSS 2.1 property. The package keeps the border and outline
    properties (with their CSS 2.1 grammar) in its CSS 3 border and user
    interface profiles, its cursor grammar only as a commented-out line, and
    the generic font families only in a macro of their own."""
    from cssutils import profiles as cp
    P = cp.Profiles
    macros = dict(P._TOKEN_MACROS)
    macros.update(P._MACROS)
    for profile in (P.CSS3_BACKGROUNDS_AND_BORDERS, P.CSS3_BASIC_USER_INTERFACE,
                    P.CSS_LEVEL_2):
        macros.update(cp.macros[profile])
    raw = {}
    for profile in (P.CSS3_BACKGROUNDS_AND_BORDERS, P.CSS3_BASIC_USER_INTERFACE):
        raw.update(cp.properties[profile])
    raw.update(cp.properties[P.CSS_LEVEL_2])
    with open(cp.__file__) as f:
        m = re.search(r"#'cursor': r'(.*)',", f.read())
    if m:
        raw.setdefault('cursor', m.group(1))
    # Generic family names are spelled only as {ident} there; its unused
    # {generic-family} macro lists them.
    macros['family-name'] = '(?:%s)|{generic-family}' % macros['family-name']
    props = P._expand_macros(None, raw, macros)
    out = {}
    for name, expr in props.items():
        words = set()
        spell(sre_parse.parse(expr, re.I), words)
        out[name] = words
    return out


def css3_syntax(npm):
    script = os.path.join(HERE, 'css3-property-keywords.cjs')
    return json.loads(subprocess.check_output(['node', script, npm]))


def css3_keywords(data):
    return {name: set(d['keywords']) | set(d['functions']) for name, d in data.items()}


# The unit kinds of the lexer's number check; resolution, decibel and semitone
# units have no kind and stay unknown.
UNIT_KIND_BITS = {'length': [27, 28], 'flex': [27, 28], 'time': [29], 'frequency': [30],
                  'angle': [31]}


def css_units(npm):
    """css-tree's units by kind: {unit: special flag bits}."""
    path = os.path.join(npm, 'node_modules', 'css-tree', 'lib', 'lexer', 'units.js')
    script = ('import(process.argv[1]).then(m => process.stdout.write('
              'JSON.stringify(m.default ?? m)))')
    units = json.loads(subprocess.check_output(['node', '-e', script, path]))
    out = {}
    for kind, names in units.items():
        for n in names:
            if kind in UNIT_KIND_BITS:
                out[n.lower()] = sum(1 << b for b in UNIT_KIND_BITS[kind])
    return out


def css3_extra_properties(npm, data, known):
    """The CSS 3 properties the rows leave out, with their flag bits."""
    path = os.path.join(npm, 'node_modules', 'mdn-data', 'css', 'properties.json')
    with open(path) as f:
        mdn = json.load(f)
    extra = {}
    for name, d in data.items():
        if name.startswith('-') or name in known:
            continue
        if mdn.get(name, {}).get('status') not in ('standard', 'experimental'):
            continue
        bits = VERSION_BITS['3']
        kinds = ['lists'] if d['comma'] else []
        kinds += [TYPE_KINDS[t] for t in d['types'] if t in TYPE_KINDS]
        for kind in ', '.join(kinds).split(', '):
            for b in KIND_BITS.get(kind, []):
                bits |= 1 << b
        extra[name] = bits
    return extra


# --- tables --------------------------------------------------------------------------------

def build(npm):
    props, flags = [], {}
    for versions, kinds, names in PROPERTY_ROWS:
        bits = VERSION_BITS[versions]
        for kind in kinds.split(', '):
            for b in KIND_BITS[kind]:
                bits |= 1 << b
        for n in names:
            props.append(n)
            flags[n] = bits
    data = css3_syntax(npm)
    for n, bits in css3_extra_properties(npm, data, set(props)).items():
        props.append(n)
        flags[n] = bits
    props.sort(key=order_key)
    assert len(set(props)) == len(props) <= MAX_PROPERTIES, len(props)
    # At CSS 3 a property also takes what its css-tree syntax reaches: the rows were
    # written for the older versions and miss today's values (negative offsets,
    # custom identifiers, comma lists).
    flags3 = {}
    for p in props:
        bits = flags[p]
        d = data.get(p)
        if d and bits & VERSION_BITS['3']:
            kinds = ['lists'] if d['comma'] else []
            kinds += [TYPE_KINDS[t] for t in d['types'] if t in TYPE_KINDS]
            for kind in ', '.join(kinds).split(', '):
                for b in KIND_BITS.get(kind, []):
                    bits |= 1 << b
        flags3[p] = bits
    assert VALUES == sorted(VALUES, key=order_key)
    k3 = css3_keywords(data)
    extra = set(CSS_WIDE_KEYWORDS)
    for p in props:
        if flags[p] & (1 << 2):
            extra |= k3.get(p, set())
    values = sorted(set(VALUES) | extra, key=lambda v: (order_key(v), v))
    # Only the fixed list is marked: a marked name must be followed by "(", and
    # css-tree's function names are keywords too ("inset", "repeat"); at CSS 3 any
    # name before "(" opens a function anyway.
    functions = set(FUNCTIONS)
    pindex = {p: i for i, p in enumerate(props)}
    vindex = {v: i for i, v in enumerate(values)}
    in_version = lambda p, ver: flags[p] & (1 << ver)

    rel = [set(), set(), set()]  # (value index, property index) per version
    k21 = css21_keywords()
    for p, words in k21.items():
        if p not in pindex or not in_version(p, 1):
            continue
        for w in words & vindex.keys():
            rel[1].add((vindex[w], pindex[p]))
    css1_values = {vindex[v] for v in CSS1_VALUES}
    for v, p in rel[1]:
        if in_version(props[p], 0) and v in css1_values:
            rel[0].add((v, p))
    rel[2] = set(rel[1])
    for p in props:
        if not in_version(p, 2):
            continue
        for w in (k3.get(p, set()) | CSS_WIDE_KEYWORDS) & vindex.keys():
            rel[2].add((vindex[w], pindex[p]))
    for ver in range(3):  # the sets only grow and only name properties of the version
        assert all(in_version(props[p], ver) for _, p in rel[ver])
        if ver:
            assert rel[ver - 1] <= rel[ver]

    specials, sflags = [], {}
    for bits, names in SPECIAL_ROWS:
        for n in names:
            specials.append(n)
            sflags[n] = sum(1 << b for b in bits)
    for n, bits in css_units(npm).items():
        if n not in sflags:
            specials.append(n)
            sflags[n] = bits
    specials.sort(key=order_key)
    assert len(set(specials)) == len(specials)
    return props, flags, flags3, values, functions, rel, specials, sflags


def cpp_strings(names, width=96):
    out, line = [], '   '
    for n in names:
        tok = ' "%s",' % n
        if len(line) + len(tok) > width:
            out.append(line)
            line = '   '
        line += tok
    out.append(line)
    return '\n'.join(out)


HEADER = ('// Generated by scripts/weblang/gen-css-js-tables.py; edit the generator, not '
          'this file.\n')


RELATION_BYTES = 64  # 512 bits: one per property, the last one marks functions


def write_header(props, values, specials):
    path = os.path.join(ROOT, 'src', 'weblang', 'vmwebcsstables.h')
    with open(path) as f:
        text = f.read()
    for name, n in (('PropertyCount', len(props)), ('ValueCount', len(values)),
                    ('SpecialCount', len(specials)), ('RelationBytes', RELATION_BYTES)):
        text, count = re.subn(r'constexpr int %s = \d+;' % name,
                              'constexpr int %s = %d;' % (name, n), text)
        assert count == 1, name
    with open(path, 'w') as f:
        f.write(text)


def write_css(props, flags, flags3, values, functions, rel, specials, sflags):
    last = RELATION_BYTES - 1
    assert len(props) < RELATION_BYTES * 8
    by_value = [[[0] * RELATION_BYTES for _ in range(3)] for _ in values]
    for ver in range(3):
        for v, p in rel[ver]:
            by_value[v][ver][p // 8] |= 1 << (p % 8)
    for v, name in enumerate(values):
        if name in functions:
            for ver in range(3):
                by_value[v][ver][last] |= 0x80
    lines = [HEADER, '#include "weblang/vmwebcsstables.h"', '', 'namespace vmwebcss {', '']
    lines.append('// Relation pairs: CSS 1 %d, CSS 2.1 %d, CSS 3 %d.'
                 % tuple(len(r) for r in rel))
    lines.append('const std::string_view PropertyNames[PropertyCount] = {')
    lines.append(cpp_strings(props))
    lines.append('};')
    lines.append('')
    lines.append('const uint32_t PropertyFlags[PropertyCount] = {')
    for i in range(0, len(props), 6):
        lines.append('    ' + ' '.join('0x%08Xu,' % flags[p] for p in props[i:i + 6]))
    lines.append('};')
    lines.append('')
    lines.append('const uint32_t PropertyFlags3[PropertyCount] = {')
    for i in range(0, len(props), 6):
        lines.append('    ' + ' '.join('0x%08Xu,' % flags3[p] for p in props[i:i + 6]))
    lines.append('};')
    lines.append('')
    lines.append('const std::string_view ValueNames[ValueCount] = {')
    lines.append(cpp_strings(values))
    lines.append('};')
    lines.append('')
    # Rows list their non-zero bytes only ({index, bits} pairs would not be shorter).
    lines.append('const uint8_t ValueRelations[ValueCount][3][RelationBytes] = {')
    for v, name in enumerate(values):
        rows = []
        for ver in range(3):
            b = by_value[v][ver]
            n = max((i + 1 for i, x in enumerate(b) if x), default=0)
            rows.append('{' + ','.join(str(x) for x in b[:n]) + '}')
        lines.append('    {' + ', '.join(rows) + '}, // ' + name)
    lines.append('};')
    lines.append('')
    lines.append('const std::string_view SpecialNames[SpecialCount] = {')
    lines.append(cpp_strings(specials))
    lines.append('};')
    lines.append('')
    lines.append('const uint32_t SpecialFlags[SpecialCount] = {')
    for i in range(0, len(specials), 6):
        lines.append('    ' + ' '.join('0x%08Xu,' % sflags[s] for s in specials[i:i + 6]))
    lines.append('};')
    lines.append('')
    lines.append('} // namespace vmwebcss')
    with open(os.path.join(ROOT, 'src', 'weblang', 'vmwebcsstables.cpp'), 'w') as f:
        f.write('\n'.join(lines) + '\n')
    write_header(props, values, specials)


def write_js():
    assert len(JS_KEYWORDS) == 68 and len(set(JS_KEYWORDS)) == 68
    assert max(word_hash(w) for w in JS_KEYWORDS) == 160
    flags = []
    for w in JS_KEYWORDS:
        f = []
        if w not in JS_NO_LONGER_RESERVED:
            f.append('KwReserved')
        if w in JS_OPERAND_WORDS:
            f.append('KwOperand')
        if w in JS_BEFORE_NAME_WORDS:
            f.append('KwBeforeName')
        if w in JS_BEFORE_PAREN_WORDS:
            f.append('KwBeforeParen')
        if w in JS_NOT_BEFORE_ASSIGN_WORDS:
            f.append('KwNotBeforeAssign')
        flags.append(' | '.join(f) or '0')
    flag_lines = []
    for i in range(0, len(flags), 2):
        flag_lines.append('    ' + ' '.join(f + ',' for f in flags[i:i + 2]))
    lines = [HEADER, '#include "weblang/vmwebjstables.h"', '', 'namespace vmwebjs {', '',
             'const std::string_view KeywordNames[KeywordCount] = {',
             cpp_strings(JS_KEYWORDS), '};', '',
             'const uint8_t KeywordFlags[KeywordCount] = {'] + flag_lines + [
             '};', '', '} // namespace vmwebjs']
    with open(os.path.join(ROOT, 'src', 'weblang', 'vmwebjstables.cpp'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


def main():
    npm = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'npm')
    props, flags, flags3, values, functions, rel, specials, sflags = build(npm)
    write_css(props, flags, flags3, values, functions, rel, specials, sflags)
    write_js()
    print('properties %d, values %d, specials %d' % (len(props), len(values), len(specials)))
    print('relations: CSS 1 %d, CSS 2.1 %d, CSS 3 %d' % tuple(len(r) for r in rel))


if __name__ == '__main__':
    main()
