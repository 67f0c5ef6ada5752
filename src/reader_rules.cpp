// The rules section: the rules with their %prec overrides, unpacked into the
// reader's pitem/rhs/plhs lists (reader_state.h) for the packing, and the
// actions translated into the switch cases of the action work file, where
// $$, $N, $<tag>N and @N become the parser's stack references.  An action
// followed by more of its rule becomes the rule of a new empty nonterminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "reader_state.h"
#include "error.h"
#include "files.h"
#include "settings.h"

void GrammarReader::initialize_grammar() {
    pitem.assign(300, nullptr);
    npitem = 4;
    nitems = 4;
    rhs.clear();
    nrhs = 0;
    plhs.assign(100, nullptr);
    rprec.assign(100, 0);
    rassoc.assign(100, 0);
    rule_line.assign(100, 0);
    nrules = 3;
}

void GrammarReader::expand_items() {
    pitem.resize(grown(static_cast<int>(pitem.size()), 300));
}

void GrammarReader::expand_rules() {
    const int maxrules = grown(static_cast<int>(plhs.size()), 100);
    plhs.resize(maxrules);
    rprec.resize(maxrules);
    rassoc.resize(maxrules);
    rule_line.resize(maxrules);
}

// Every closed or pending item must be numbered by a 16-bit item index.
void GrammarReader::add_items(int n) {
    if (nitems + n > MAXSHORT) fatal("too many items");
    nitems += n;
}

void GrammarReader::commit_item(bucket *bp) {
    if (npitem >= static_cast<int>(pitem.size())) expand_items();
    pitem[npitem++] = bp;
}

void GrammarReader::push_rhs(bucket *bp) {
    if (nrhs >= static_cast<int>(rhs.size())) {
        rhs.resize(grown(static_cast<int>(rhs.size()), 300));
        rhs_alias.resize(rhs.size());
    }
    rhs_alias[nrhs].clear();
    rhs[nrhs++] = bp;
}

// s_lineno is the line of the left side, or of the '|' that begins a later
// alternative.
void GrammarReader::start_rule(bucket *bp, int s_lineno) {
    if (bp->class_ == CLASS_TOKEN) terminal_lhs(s_lineno);
    bp->class_ = CLASS_NONTERMINAL;
    if (nrules >= MAXSHORT) fatal("too many rules");
    if (nrules >= static_cast<int>(plhs.size())) expand_rules();
    plhs[nrules] = bp;
    rule_line[nrules] = s_lineno;
    rprec[nrules] = -1;
    rassoc[nrules] = ASSOC_NONE;
    empty_marked = false;
}

void GrammarReader::end_rule() {
    bucket *lhs = plhs[nrules];
    if (!last_was_action && lhs->tag != nullptr) {
        if (nrhs == 0 || rhs[0]->tag != lhs->tag) default_action_warning(lineno);
    }
    if (g.variant) {
        if (last_was_action)
            close_typed_action(false);
        else
            typed_default_action();
    }
    last_was_action = false;
    add_items(1);
    for (int i = 0; i < nrhs; ++i) commit_item(rhs[i]);
    commit_item(nullptr);
    nrhs = 0;
    ++nrules;
}

// The action just read is followed by more of its rule: it becomes the
// action of an empty rule for a new nonterminal, numbered just before the
// rule that contains it, and that nonterminal takes its place in the rule.
void GrammarReader::insert_empty_rule() {
    char name[32];
    snprintf(name, sizeof name, "$$%d", ++gensym);
    bucket *bp = symtab.make_bucket(name);
    symtab.append(bp);
    // A typed embedded action's symbol has the type its $<T>$ names.
    bp->tag = g.variant ? typed_pending.lhs_tag : plhs[nrules]->tag;
    bp->class_ = CLASS_NONTERMINAL;
    if (g.variant) close_typed_action(true);

    add_items(2);
    commit_item(nullptr);
    push_rhs(bp);

    if (nrules + 1 >= MAXSHORT) fatal("too many rules");
    ++nrules;
    if (nrules >= static_cast<int>(plhs.size())) expand_rules();
    plhs[nrules] = plhs[nrules - 1];
    rprec[nrules] = rprec[nrules - 1];
    rassoc[nrules] = rassoc[nrules - 1];
    rule_line[nrules] = rule_line[nrules - 1];
    plhs[nrules - 1] = bp;
    rprec[nrules - 1] = 0;
    rassoc[nrules - 1] = ASSOC_NONE;
    rule_line[nrules - 1] = action_lineno;
}

void GrammarReader::add_symbol() {
    int s_lineno = lineno;
    // After %empty a symbol is an error unless it begins the next rule,
    // which only what follows it tells.
    const kept_pos s_at = empty_marked ? keep_pos(cptr) : kept_pos();
    bucket *bp = (*cptr == '\'' || *cptr == '"') ? get_literal() : get_name();
    int c = nextc();
    std::string alias;
    if (c == '[') {
        // A name for the symbol in this rule's actions.
        const char *at = cptr++;
        while (is_ident(uc(*cptr)) || *cptr == '-') alias.push_back(*cptr++);
        if (*cptr != ']' || alias.empty()) syntax_error(lineno, line, at);
        ++cptr;
        c = nextc();
    }
    if (c == ':') {
        lhs_alias = alias;
        end_rule();
        start_rule(bp, s_lineno);
        ++cptr;
        return;
    }
    if (empty_marked) empty_with_symbols(s_at.lineno, s_at.line(), s_at.cptr());
    if (last_was_action) insert_empty_rule();
    last_was_action = false;
    add_items(1);
    push_rhs(bp);
    rhs_alias[nrhs - 1] = std::move(alias);
}

// Entered at '%' (or its backslash); returns nonzero at the end of the
// section, with cptr just after the two marker characters.
int GrammarReader::mark_symbol() {
    int c = uc(cptr[1]);
    if (c == '%' || c == '\\') {
        cptr += 2;
        return 1;
    }
    if (c == '=') {
        cptr += 2;
        declare_rule_prec();
        return 0;
    }
    if (!is_letter(c)) syntax_error(lineno, line, cptr);
    keyword();
    read_rules_word();
    return 0;
}

// %prec (or %=) and the symbol whose precedence the rule takes.
void GrammarReader::declare_rule_prec() {
    int c = nextc();
    bucket *bp;
    if (begins_name(c))
        bp = get_name();
    else if (c == '\'' || c == '"')
        bp = get_literal();
    else
        syntax_error(lineno, line, cptr);
    if (rprec[nrules] != -1 && rprec[nrules] != bp->prec) prec_redeclared(lineno);
    rprec[nrules] = bp->prec;
    rassoc[nrules] = bp->assoc;
}

// A %word in a rule, entered once keyword() has read it: %prec and %empty
// belong there, %dprec and %merge are refused, and any other word is a
// declaration out of place or an unknown one.
void GrammarReader::read_rules_word() {
    // Every message here is about the word just read, on the current line.
    const int at_lineno = lineno;
    const char *at_line = line, *at_cptr = word_at;
    const std::string name = cache.data();
    if (name == "prec") {
        declare_rule_prec();
        return;
    }
    if (name == "empty") {
        if (nrhs > 0) empty_with_symbols(at_lineno, at_line, at_cptr);
        empty_marked = true;
        return;
    }
    if (name == "dprec" || name == "merge") {
        const std::string what = "%" + word;
        not_supported(at_lineno, at_line, at_cptr, what.c_str());
    }
    // A word of the first section: a declaration where it cannot stand.
    if (find_declaration(name.c_str()) != nullptr)
        misplaced_declaration(at_lineno, at_line, at_cptr, word.c_str());
    unknown_declaration(at_lineno, at_line, at_cptr, word.c_str());
}

// note [named references]: in an action, $name and @name (or $[name] and
// @[name]) stand for the symbol of the rule that the name picks: the left
// side, or one of the n symbols before the action, named by its own name or
// by the name in brackets after it ("expr[left]").  Entered at the '$' or
// '@'; returns the symbol's position (0: the left side) with cptr after the
// reference.  A bare name that names no symbol of the rule is NOT_A_NAME,
// with cptr unmoved, and is copied as text as it always was; a bracketed one
// is an error, and so is a name that picks more than one symbol.
long GrammarReader::named_reference(long n) {
    const char sigil = *cptr;
    const bool bracketed = cptr[1] == '[';
    const char *p = cptr + (bracketed ? 2 : 1);
    std::string name;
    if (bracketed) {
        while (is_ident(uc(*p)) || *p == '-') name.push_back(*p++);
        if (*p != ']') dollar_error(lineno, line, cptr);
        ++p;
    } else {
        while (is_letter(uc(*p)) || is_digit(uc(*p)) || *p == '_') name.push_back(*p++);
    }
    long found = -1;
    int matches = 0;
    if (lhs_alias == name || name == plhs[nrules]->name) {
        found = 0;
        ++matches;
    }
    for (long i = 1; i <= n; ++i) {
        if (rhs_alias[i - 1] == name || name == rhs[i - 1]->name) {
            found = i;
            ++matches;
        }
    }
    const std::string ref = std::string(1, sigil) + (bracketed ? "[" + name + "]" : name);
    if (matches > 1) ambiguous_reference(lineno, line, cptr, ref.c_str());
    if (matches == 0) {
        if (!bracketed) return NOT_A_NAME;
        unknown_reference(lineno, line, cptr, ref.c_str());
    }
    cptr = const_cast<char *>(p);
    return found;
}

// A printf-formatted piece of an action's translation.
static std::string printed(const char *format, long number, const char *text = "") {
    std::string s(64 + strlen(text), '\0');
    const int n = snprintf(&s[0], s.size(), format, number, text);
    s.resize(static_cast<size_t>(n));
    return s;
}

// note [typed values]: with %define api.value.type variant a case holds
// the action between its prologue and its epilogue.  The prologue
// value-initialises $$ (the local yyresult) when the left side has a type; $N
// is the stack slot read as its symbol's type.  After the action the typed
// values of the right side are destroyed and yyresult is moved into the slot
// of $1, where the goto finds it (the slot above the top for an empty
// rule).  An embedded action's symbol has the type its $<T>$ names, or no
// value.  A rule without an action whose $1 has the left side's type keeps
// $1 in its slot; with another type the result is value-initialised.  A
// slot that holds no value always says so, so that the parser can destroy
// whatever its stack holds.
void GrammarReader::typed_epilogue(const char *lhs_tag, int n, result_from from) {
    const int first_destroyed = from == RESULT_KEEP_FIRST ? 2 : 1;
    for (int i = first_destroyed; i <= n; ++i)
        if (rhs[i - 1]->tag != nullptr)
            fputs(printed("yyvsp[%ld].yydestroy<%s>();\n", i - n, rhs[i - 1]->tag).c_str(), action_file);
    if (lhs_tag != nullptr && from == RESULT_LHS)
        fputs(printed("yyvsp[%ld].emplace<%s>(std::move(yyresult));\n", 1 - n, lhs_tag).c_str(), action_file);
    if (lhs_tag != nullptr && from == RESULT_VALUE_INITIALISED)
        fputs(printed("yyvsp[%ld].emplace<%s>();\n", 1 - n, lhs_tag).c_str(), action_file);
    fputs("}\nbreak;\n", action_file);
}

void GrammarReader::case_label(long rule) {
    fprintf(action_file, "case %ld:", rule);
    g.action_cases.push_back({static_cast<int>(rule), ftell(action_file)});
}

void GrammarReader::close_typed_action(bool embedded) {
    typed_action &t = typed_pending;
    if (!t.open) return;
    t.open = false;
    const char *type = t.lhs_tag;
    if (embedded) {
        if (t.bare_lhs && type == nullptr)
            typed_value_error(t.lineno, "$$ of an embedded action has no type: write $<TYPE>$");
    } else {
        type = plhs[nrules]->tag;
        if ((t.bare_lhs || t.lhs_tag != nullptr) && type == nullptr) untyped_lhs(t.lineno);
        if (t.lhs_tag != nullptr && t.lhs_tag != type)
            typed_value_error(t.lineno, std::string("$<") + t.lhs_tag + ">$ is not the type of " +
                                            plhs[nrules]->name + ", " + type);
    }
    case_label(t.rule);
    fputs("\n{\n", action_file);
    if (type != nullptr) fprintf(action_file, "%s yyresult{};\n", type);
    fputs(t.text.c_str(), action_file);
    typed_epilogue(type, embedded ? 0 : t.nrhs, RESULT_LHS);
}

void GrammarReader::typed_default_action() {
    const char *lhs_tag = plhs[nrules]->tag;
    bool any_typed = false;
    for (int i = 0; i < nrhs; ++i) any_typed = any_typed || rhs[i]->tag != nullptr;
    const bool keep = lhs_tag != nullptr && nrhs > 0 && rhs[0]->tag == lhs_tag;
    bool others_typed = false;
    for (int i = 1; i < nrhs; ++i) others_typed = others_typed || rhs[i]->tag != nullptr;
    // Nothing to do: no value at all, or $1 alone, which stays.
    if ((lhs_tag == nullptr && !any_typed) || (keep && !others_typed)) return;
    case_label(nrules - 2);
    fputs("\n{\n", action_file);
    typed_epilogue(lhs_tag, nrhs, keep ? RESULT_KEEP_FIRST : RESULT_VALUE_INITIALISED);
}

void GrammarReader::copy_action() {
    saved_pos a;
    open_pos(a, cptr);
    if (last_was_action) insert_empty_rule();
    last_was_action = true;
    action_lineno = lineno;

    // A typed action waits for its prologue until its place in the rule is
    // known (note [typed values]).
    const bool typed = g.variant;
    if (typed) {
        typed_pending = typed_action();
        typed_pending.open = true;
        typed_pending.rule = nrules - 2;
        typed_pending.lineno = lineno;
        typed_pending.nrhs = nrhs;
    }
    const text_sink act = typed ? text_sink(&typed_pending.text) : text_sink(action_file);
    const auto emit = [&act](const std::string &text) { outs(act, text.c_str()); };
    if (!typed) {
        case_label(nrules - 2);
        emit("\n");
    }
    if (lines()) emit("#line " + std::to_string(lineno) + " \"" + input_file_name + "\"\n");
    if (*cptr == '=') ++cptr;

    // Tags are in use from the first tag read anywhere, even one read
    // earlier in this same action.
    const long n = nrhs;
    // A typed reference $N: the slot read as the symbol's type.
    const auto typed_rhs = [&](long i, int at_lineno) {
        if (i < 1 || i > n) unknown_rhs(at_lineno, static_cast<int>(i));
        bucket *bp = rhs[i - 1];
        if (bp->tag == nullptr) untyped_rhs(at_lineno, static_cast<int>(i), bp->name);
        emit(printed("yyvsp[%ld].as<%s>()", i - n, bp->tag));
        return bp;
    };
    int depth = 0;
    for (;;) {
        int c = uc(*cptr);
        if (c == '$') {
            int d = uc(cptr[1]);
            if (d == '<') {
                saved_pos p;
                open_pos(p, cptr);
                ++cptr;
                const char *tag = get_tag();
                c = uc(*cptr);
                if (c == '$') {
                    if (typed && typed_pending.lhs_tag != nullptr && typed_pending.lhs_tag != tag)
                        typed_value_error(p.lineno, std::string("$<") + tag + ">$ after $<" +
                                                        typed_pending.lhs_tag + ">$");
                    if (typed) typed_pending.lhs_tag = tag;
                    emit(typed ? std::string("yyresult") : std::string("yyval.") + tag);
                    ++cptr;
                } else if (is_digit(c)) {
                    long i = get_number();
                    if (typed) {
                        bucket *bp = typed_rhs(i, p.lineno);
                        if (bp->tag != tag)
                            typed_value_error(p.lineno, std::string("$<") + tag + ">" + std::to_string(i) + " is not the type of " +
                                                            bp->name + ", " + bp->tag);
                    } else {
                        if (i > n) dollar_warning(p.lineno, static_cast<int>(i));
                        emit(printed("yyvsp[%ld].%s", i - n, tag));
                    }
                } else if (c == '-' && is_digit(uc(cptr[1]))) {
                    ++cptr;
                    long i = get_number();
                    if (typed) unknown_rhs(p.lineno, static_cast<int>(-i));
                    emit(printed("yyvsp[%ld].%s", -i - n, tag));
                } else {
                    dollar_error(p.lineno, pos_line(p), pos_cptr(p));
                }
                close_pos(p);
                continue;
            }
            long named = 0;
            const bool by_name = d == '[' || is_letter(d) || d == '_';
            if (by_name) {
                named = named_reference(n);
                if (named == NOT_A_NAME) {
                    // Not a name of the rule: copied as it stands.
                    out(act, '$');
                    ++cptr;
                    continue;
                }
                if (named == 0) d = '$';
            }
            if (d == '$') {
                if (!by_name) cptr += 2;
                if (typed) {
                    typed_pending.bare_lhs = true;
                    emit("yyresult");
                } else if (ntags > 0) {
                    const char *tag = plhs[nrules]->tag;
                    if (tag == nullptr) untyped_lhs(lineno);
                    emit(std::string("yyval.") + tag);
                } else {
                    emit("yyval");
                }
                continue;
            }
            if (is_digit(d) || named > 0) {
                long i = named;
                if (named == 0) {
                    ++cptr;
                    i = get_number();
                }
                if (typed) {
                    typed_rhs(i, lineno);
                } else if (ntags > 0) {
                    if (i < 1 || i > n) unknown_rhs(lineno, static_cast<int>(i));
                    bucket *bp = rhs[i - 1];
                    if (bp->tag == nullptr) untyped_rhs(lineno, static_cast<int>(i), bp->name);
                    emit(printed("yyvsp[%ld].%s", i - n, bp->tag));
                } else {
                    if (i > n) dollar_warning(lineno, static_cast<int>(i));
                    emit(printed("yyvsp[%ld]", i - n));
                }
                continue;
            }
            if (d == '-') {
                cptr += 2;
                long i = get_number();
                if (ntags > 0 || typed) unknown_rhs(lineno, static_cast<int>(-i));
                emit(printed("yyvsp[%ld]", -i - n));
                continue;
            }
        }
        if (c == '@') {
            int d = uc(cptr[1]);
            if (d == '[' || is_letter(d) || d == '_') {
                const long i = named_reference(n);
                if (i == NOT_A_NAME) {
                    out(act, '@');
                    ++cptr;
                    continue;
                }
                g.locations_used = true;
                emit(i == 0 ? std::string("yyloc") : printed("yylsp[%ld]", i - n));
                continue;
            }
            if (d == '$' || is_digit(d) || (d == '-' && is_digit(uc(cptr[2])))) {
                // These grammars expect an @-name to ask for locations.
                g.locations_used = true;
                if (d == '$') {
                    emit("yyloc");
                    cptr += 2;
                    continue;
                }
                const bool below = d == '-';
                cptr += below ? 2 : 1;
                long i = get_number();
                if (below) {
                    emit(printed("yylsp[%ld]", -i - n));
                    continue;
                }
                if (i > n) at_warning(lineno, static_cast<int>(i));
                emit(printed("yylsp[%ld]", i - n));
                continue;
            }
        }
        if (is_letter(c) || c == '_' || c == '$') {
            const char *word = cptr;
            do {
                out(act, c);
                c = uc(*++cptr);
            } while (is_letter(c) || is_digit(c) || c == '_' || c == '$');
            if (names_error_macro(word, cptr)) g.error_macro_used = true;
            continue;
        }
        out(act, c);
        ++cptr;
        switch (c) {
        case '\n':
            get_line();
            if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            break;
        case ';':
            if (depth > 0) break;
            emit(typed ? "\n" : "\nbreak;\n");
            close_pos(a);
            return;
        case '{':
            ++depth;
            break;
        case '}':
            if (--depth > 0) break;
            emit(typed ? "\n" : "\nbreak;\n");
            close_pos(a);
            return;
        case '\'':
        case '"':
            copy_string(act);
            break;
        case '/':
            if (*cptr == '/') {
                copy_line_comment(act);
                get_line();
                if (line == nullptr) unterminated_action(a.lineno, pos_line(a), pos_cptr(a));
            } else if (*cptr == '*') {
                copy_block_comment(act);
            }
            break;
        default:
            break;
        }
    }
}

void GrammarReader::advance_to_start() {
    int c;
    for (;;) {
        c = nextc();
        if (c != '%') break;
        char *s_cptr = cptr;
        switch (keyword()) {
        case KW_SECTION_END: no_grammar(lineno);
        case KW_TEXT_BEGIN: copy_text(); break;
        case KW_WORD:
            if (strcmp(cache.data(), "start") == 0) {
                declare_start();
                break;
            }
            // %prec and %empty belong to a rule; every other word is
            // refused by name.
            if (strcmp(cache.data(), "prec") == 0 || strcmp(cache.data(), "empty") == 0)
                outside_rule(lineno, line, s_cptr, cache.data());
            read_rules_word();
            syntax_error(lineno, line, s_cptr);
        default: syntax_error(lineno, line, s_cptr);
        }
    }
    if (!begins_name(c)) syntax_error(lineno, line, cptr);
    bucket *bp = get_name();
    if (goal == nullptr) {
        if (bp->class_ == CLASS_TOKEN) terminal_start(lineno, bp->name);
        goal = bp;
    }
    int s_lineno = lineno;
    c = nextc();
    if (c == -1) unexpected_EOF(lineno);
    if (c != ':') syntax_error(lineno, line, cptr);
    start_rule(bp, s_lineno);
    ++cptr;
}

void GrammarReader::read_grammar() {
    initialize_grammar();
    advance_to_start();
    for (;;) {
        int c = nextc();
        if (c == -1) break;
        if (begins_name(c) || c == '\'' || c == '"') {
            add_symbol();
        } else if (c == '{' || c == '=') {
            copy_action();
        } else if (c == '|') {
            end_rule();
            start_rule(plhs[nrules - 1], lineno);
            ++cptr;
        } else if (c == '%') {
            if (mark_symbol()) break;
        } else {
            syntax_error(lineno, line, cptr);
        }
    }
    end_rule();
}
