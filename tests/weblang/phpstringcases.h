#pragma once

// Double-quoted strings with embedded variables and expressions, each with the stretches
// PHP reads as code inside it (adjacent ones joined). The lexer must show exactly these
// stretches as special sequences and nothing as an error; the live test checks the table
// itself against PHP's tokenizer, which must also accept every line.

#include <string>
#include <vector>

namespace phptest {

struct EmbeddedCase
{
    const char *literal; // a PHP double-quoted string literal, on one line
    std::vector<std::string> code;
};

inline const std::vector<EmbeddedCase> &embeddedCases()
{
    static const std::vector<EmbeddedCase> cases = {
        // After a simple variable: one member or one index, nothing more.
        {R"~("$a->b and $a->b->c")~", {"$a->b", "$a->b"}},
        {R"~("$a?->b")~", {"$a?->b"}},
        {R"~("$a->$b, $a-> b, $a::$b, $a->b()")~", {"$a", "$b", "$a", "$a", "$b", "$a->b"}},
        {R"~("$a[0] $a[-1] $a[x] $a[$i] $a[0x1F] $a[1_0]")~",
         {"$a[0]", "$a[-1]", "$a[x]", "$a[$i]", "$a[0x1F]", "$a[1_0]"}},
        {R"~("$a[b][c] $a[b]->c")~", {"$a[b]", "$a[b]"}},
        // Inside "{$" any expression, up to the matching brace.
        {R"~("{$row->$field}")~", {"{$row->$field}"}},
        {R"~("{$m[Token::POS]}")~", {"{$m[Token::POS]}"}},
        {R"~("{$a?->b}")~", {"{$a?->b}"}},
        {R"~("{$a::$b} {$a::$b[0]} {$a::f()}")~", {"{$a::$b}", "{$a::$b[0]}", "{$a::f()}"}},
        {R"~("{$a->b['c'][$d->e]}")~", {"{$a->b['c'][$d->e]}"}},
        {R"~("{$a->b('x', "y}")->c}")~", {R"~({$a->b('x', "y}")->c})~"}},
        {R"~("{$a->{'b-c'}} {$a->{$n}()}")~", {"{$a->{'b-c'}}", "{$a->{$n}()}"}},
        {R"~("{$a[1 + $b['c']]}{$o->items[count($x) - 1]}")~",
         {"{$a[1 + $b['c']]}{$o->items[count($x) - 1]}"}},
        {R"~("{$fn()} {$fn('}')} {$$name}")~", {"{$fn()}", "{$fn('}')}", "{$$name}"}},
        {R"~("{$a["k{$b}"]}")~", {R"~({$a["k{$b}"]})~"}},
        {R"~("{$a[ 'x' ]->b( [1, 2] )}")~", {"{$a[ 'x' ]->b( [1, 2] )}"}},
        // "${": a name, or a name and an index, or any expression.
        {R"~("${a} ${a['b']} ${a[0]}")~", {"${a}", "${a['b']}", "${a[0]}"}},
        // Text that only looks like a start.
        {R"~("{ $a } $ {$a}")~", {"$a", "{$a}"}},
    };
    return cases;
}

} // namespace phptest
