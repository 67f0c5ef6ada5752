#!/usr/bin/env python3
"""Writes a synthetic grammar shaped like the grammar of a SQL database.

What makes such grammars large is reproduced here: hundreds of keywords, most
of them also usable as identifiers (long alternative lists such as
unreserved_keyword : ABORT | ABSOLUTE | ...), several identifier classes that
admit different keyword sets (ColId, type_function_name, ColLabel), a deep
expression grammar resolved by a precedence ladder (as real SQL grammars
are), a SELECT statement with its clauses, and many statement families
(CREATE / ALTER / DROP of one object kind each) with optional clauses and
option lists.  States that expect an identifier shift on every keyword that
may be one, so their rows are wide; this is what makes the packed table of
such a grammar pass 32,500 and then 65,536 slots.

usage: gen_sql.py [--wide] FAMILIES [OUTPUT]
FAMILIES scales the grammar: each family adds its statements, its own
keywords and its clauses.  2 families give 858 rules, 1,320 states and a
table of 30,767 slots; 32 give 3,350 rules, 6,536 states and 129,354 slots;
34 give 3,515 rules, 6,884 states and 134,747 slots.
--wide makes the rows wider, as in the largest real grammars: 100 more
unreserved keywords, and option and command clauses that take an identifier
or a label right after their keyword, so that each family adds states that
shift on every keyword; 29 families give about 3,600 rules, 550 tokens,
6,500 states and 250,000 slots, 36 families about 300,000 slots.
Writes to standard output without OUTPUT.  The output depends only on
FAMILIES and --wide.
"""
import random
import sys

BASE_UNRESERVED = 120
PER_FAMILY_UNRESERVED = 2
COL_NAME = 50
TYPE_FUNC = 24

RESERVED = [
    "ALL", "ANALYSE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "BOTH", "CASE",
    "CAST", "CHECK", "COLLATE", "COLUMN", "CONSTRAINT", "CREATE", "CURRENT_DATE",
    "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DESC", "DISTINCT", "DO", "ELSE", "END_P",
    "EXCEPT", "FALSE_P", "FETCH", "FOR", "FOREIGN", "FROM", "GRANT", "GROUP_P", "HAVING",
    "IN_P", "INITIALLY", "INTERSECT", "INTO", "LATERAL_P", "LEADING", "LIMIT", "NOT",
    "NULL_P", "OFFSET", "ON", "ONLY", "OR", "ORDER", "PLACING", "PRIMARY", "REFERENCES",
    "RETURNING", "SELECT", "SESSION_USER", "SOME", "SYMMETRIC", "TABLE", "THEN", "TO",
    "TRAILING", "TRUE_P", "UNION", "UNIQUE", "USER", "USING", "VARIADIC", "WHEN", "WHERE",
    "WINDOW", "WITH",
    # statement and clause words that are not identifiers here
    "ALTER", "DROP", "ADD_P", "SET", "RESET", "RENAME", "OWNER", "IF_P", "EXISTS",
    "CASCADE", "RESTRICT", "REPLACE", "ENABLE_P", "DISABLE_P", "BY", "IS", "ISNULL",
    "NOTNULL", "BETWEEN", "LIKE", "ILIKE", "SIMILAR", "ESCAPE", "OVERLAPS", "INSERT",
    "UPDATE", "DELETE_P", "VALUES", "JOIN", "INNER_P", "LEFT", "RIGHT", "FULL", "OUTER_P",
    "CROSS", "NATURAL", "COMMENT", "OPTIONS", "KEY", "INCLUDING", "EXCLUDING",
]


class Grammar:
    def __init__(self):
        self.rules = []       # (lhs, [alternatives])
        self.index = {}
        self.nrules = 0

    def add(self, lhs, *alts):
        if lhs in self.index:
            self.rules[self.index[lhs]][1].extend(alts)
        else:
            self.index[lhs] = len(self.rules)
            self.rules.append((lhs, list(alts)))
        self.nrules += len(alts)


def keyword_names(n, prefix):
    return ["%s%03d" % (prefix, i) for i in range(n)]


def expressions(g):
    ops = ["'+'", "'-'", "'*'", "'/'", "'%'", "'^'", "'<'", "'>'", "'='",
           "LESS_EQUALS", "GREATER_EQUALS", "NOT_EQUALS", "Op"]
    a = ["c_expr", "a_expr TYPECAST Typename", "a_expr COLLATE any_name",
         "'+' a_expr %prec UMINUS", "'-' a_expr %prec UMINUS", "Op a_expr"]
    a += ["a_expr %s a_expr" % op for op in ops]
    a += ["a_expr AND a_expr", "a_expr OR a_expr", "NOT a_expr",
          "a_expr LIKE a_expr", "a_expr LIKE a_expr ESCAPE a_expr",
          "a_expr NOT LIKE a_expr", "a_expr ILIKE a_expr", "a_expr NOT ILIKE a_expr",
          "a_expr SIMILAR TO a_expr %prec SIMILAR",
          "a_expr IS NULL_P %prec IS", "a_expr ISNULL", "a_expr IS NOT NULL_P %prec IS",
          "a_expr NOTNULL", "a_expr IS TRUE_P %prec IS", "a_expr IS FALSE_P %prec IS",
          "a_expr IS DISTINCT FROM a_expr %prec IS",
          "a_expr BETWEEN b_expr AND a_expr %prec BETWEEN",
          "a_expr NOT BETWEEN b_expr AND a_expr %prec BETWEEN",
          "a_expr BETWEEN SYMMETRIC b_expr AND a_expr %prec BETWEEN",
          "a_expr IN_P in_expr", "a_expr NOT IN_P in_expr",
          "a_expr OVERLAPS a_expr",
          "a_expr subquery_Op sub_type select_with_parens %prec Op",
          "a_expr subquery_Op sub_type '(' a_expr ')' %prec Op",
          "UNIQUE select_with_parens", "DEFAULT"]
    g.add("a_expr", *a)
    b = ["c_expr", "b_expr TYPECAST Typename", "'+' b_expr %prec UMINUS",
         "'-' b_expr %prec UMINUS"]
    b += ["b_expr %s b_expr" % op for op in ops]
    b += ["b_expr IS DISTINCT FROM b_expr %prec IS"]
    g.add("b_expr", *b)
    g.add("c_expr", "columnref", "AexprConst", "PARAM opt_indirection",
          "'(' a_expr ')' opt_indirection", "case_expr", "func_expr",
          "select_with_parens %prec UMINUS", "EXISTS select_with_parens",
          "ARRAY select_with_parens", "ARRAY array_expr",
          "CAST '(' a_expr AS Typename ')'")
    g.add("subquery_Op", "Op", "LIKE", "NOT LIKE", "ILIKE", "NOT ILIKE")
    g.add("sub_type", "ANY", "SOME", "ALL")
    g.add("in_expr", "select_with_parens", "'(' expr_list ')'")
    g.add("array_expr", "'[' expr_list ']'", "'[' ']'")
    g.add("expr_list", "a_expr", "expr_list ',' a_expr")
    g.add("case_expr", "CASE case_arg when_clause_list case_default END_P")
    g.add("when_clause_list", "when_clause", "when_clause_list when_clause")
    g.add("when_clause", "WHEN a_expr THEN a_expr")
    g.add("case_default", "ELSE a_expr", "")
    g.add("case_arg", "a_expr", "")
    g.add("func_expr", "func_name '(' ')'", "func_name '(' func_arg_list ')'",
          "func_name '(' '*' ')'", "func_name '(' DISTINCT func_arg_list ')'",
          "func_name '(' ALL func_arg_list ')'", "CURRENT_DATE", "CURRENT_USER",
          "SESSION_USER", "USER")
    g.add("func_arg_list", "func_arg_expr", "func_arg_list ',' func_arg_expr")
    g.add("func_arg_expr", "a_expr", "param_name COLON_EQUALS a_expr")
    g.add("param_name", "type_function_name")
    g.add("func_name", "type_function_name", "ColId indirection")
    g.add("columnref", "ColId", "ColId indirection")
    g.add("indirection_el", "'.' attr_name", "'.' '*'", "'[' a_expr ']'",
          "'[' a_expr ':' a_expr ']'")
    g.add("indirection", "indirection_el", "indirection indirection_el")
    g.add("opt_indirection", "", "opt_indirection indirection_el")
    g.add("AexprConst", "Iconst", "FCONST", "Sconst", "BCONST", "XCONST",
          "func_name Sconst", "ConstTypename Sconst", "TRUE_P", "FALSE_P", "NULL_P")
    g.add("Iconst", "ICONST")
    g.add("Sconst", "SCONST")
    g.add("SignedIconst", "Iconst", "'+' Iconst", "'-' Iconst")
    g.add("Typename", "SimpleTypename opt_array_bounds",
          "SETOF SimpleTypename opt_array_bounds")
    g.add("opt_array_bounds", "opt_array_bounds '[' ']'", "opt_array_bounds '[' Iconst ']'", "")
    g.add("SimpleTypename", "GenericType", "Numeric", "Character")
    g.add("ConstTypename", "Numeric", "Character")
    g.add("GenericType", "type_function_name opt_type_modifiers",
          "type_function_name attrs opt_type_modifiers")
    g.add("opt_type_modifiers", "'(' expr_list ')'", "")
    g.add("Numeric", "INT_P", "INTEGER", "SMALLINT", "BIGINT", "REAL", "FLOAT_P opt_float",
          "DOUBLE_P PRECISION", "DECIMAL_P opt_type_modifiers", "NUMERIC opt_type_modifiers",
          "BOOLEAN_P")
    g.add("opt_float", "'(' Iconst ')'", "")
    g.add("Character", "CHARACTER opt_varying '(' Iconst ')'", "CHARACTER opt_varying",
          "VARCHAR '(' Iconst ')'", "VARCHAR")
    g.add("opt_varying", "VARYING", "")
    g.add("attrs", "'.' attr_name", "attrs '.' attr_name")
    g.add("attr_name", "ColLabel")
    g.add("any_name", "ColId", "ColId attrs")
    g.add("any_name_list", "any_name", "any_name_list ',' any_name")
    g.add("qualified_name", "ColId", "ColId indirection")
    g.add("name", "ColId")
    g.add("name_list", "name", "name_list ',' name")


def select(g):
    g.add("SelectStmt", "select_no_parens %prec UMINUS", "select_with_parens %prec UMINUS")
    g.add("select_with_parens", "'(' select_no_parens ')'", "'(' select_with_parens ')'")
    g.add("select_no_parens", "simple_select", "select_clause sort_clause",
          "select_clause opt_sort_clause select_limit",
          "with_clause select_clause", "with_clause select_clause sort_clause")
    g.add("select_clause", "simple_select", "select_with_parens")
    g.add("simple_select",
          "SELECT opt_all_clause opt_target_list into_clause from_clause where_clause "
          "group_clause having_clause window_clause",
          "SELECT distinct_clause target_list into_clause from_clause where_clause "
          "group_clause having_clause window_clause",
          "values_clause", "TABLE relation_expr",
          "select_clause UNION set_quantifier select_clause",
          "select_clause INTERSECT set_quantifier select_clause",
          "select_clause EXCEPT set_quantifier select_clause")
    g.add("with_clause", "WITH cte_list")
    g.add("cte_list", "common_table_expr", "cte_list ',' common_table_expr")
    g.add("common_table_expr", "name opt_name_list AS '(' PreparableStmt ')'")
    g.add("opt_name_list", "'(' name_list ')'", "")
    g.add("set_quantifier", "ALL", "DISTINCT", "")
    g.add("opt_all_clause", "ALL", "")
    g.add("distinct_clause", "DISTINCT", "DISTINCT ON '(' expr_list ')'")
    g.add("opt_target_list", "target_list", "")
    g.add("target_list", "target_el", "target_list ',' target_el")
    g.add("target_el", "a_expr AS ColLabel", "a_expr IDENT", "a_expr", "'*'")
    g.add("into_clause", "INTO opt_table qualified_name", "")
    g.add("opt_table", "TABLE", "")
    g.add("from_clause", "FROM from_list", "")
    g.add("from_list", "table_ref", "from_list ',' table_ref")
    g.add("table_ref", "relation_expr opt_alias_clause", "select_with_parens opt_alias_clause",
          "LATERAL_P select_with_parens opt_alias_clause", "joined_table",
          "'(' joined_table ')' alias_clause", "func_table opt_alias_clause")
    g.add("func_table", "func_expr")
    g.add("joined_table", "'(' joined_table ')'", "table_ref CROSS JOIN table_ref",
          "table_ref join_type JOIN table_ref join_qual", "table_ref JOIN table_ref join_qual",
          "table_ref NATURAL join_type JOIN table_ref", "table_ref NATURAL JOIN table_ref")
    g.add("alias_clause", "AS ColId '(' name_list ')'", "AS ColId", "ColId '(' name_list ')'",
          "ColId")
    g.add("opt_alias_clause", "alias_clause", "")
    g.add("join_type", "FULL join_outer", "LEFT join_outer", "RIGHT join_outer", "INNER_P")
    g.add("join_outer", "OUTER_P", "")
    g.add("join_qual", "USING '(' name_list ')'", "ON a_expr")
    g.add("relation_expr", "qualified_name", "qualified_name '*'", "ONLY qualified_name",
          "ONLY '(' qualified_name ')'")
    g.add("where_clause", "WHERE a_expr", "")
    g.add("group_clause", "GROUP_P BY expr_list", "")
    g.add("having_clause", "HAVING a_expr", "")
    g.add("window_clause", "WINDOW window_definition_list", "")
    g.add("window_definition_list", "window_definition",
          "window_definition_list ',' window_definition")
    g.add("window_definition", "ColId AS '(' opt_partition_clause opt_sort_clause ')'")
    g.add("opt_partition_clause", "PARTITION BY expr_list", "")
    g.add("sort_clause", "ORDER BY sortby_list")
    g.add("opt_sort_clause", "sort_clause", "")
    g.add("sortby_list", "sortby", "sortby_list ',' sortby")
    g.add("sortby", "a_expr USING qual_all_Op opt_nulls_order", "a_expr opt_asc_desc opt_nulls_order")
    g.add("qual_all_Op", "Op", "'<'", "'>'", "'='")
    g.add("opt_asc_desc", "ASC", "DESC", "")
    g.add("opt_nulls_order", "NULLS_FIRST", "NULLS_LAST", "")
    g.add("select_limit", "LIMIT select_limit_value", "LIMIT select_limit_value OFFSET a_expr",
          "OFFSET a_expr", "FETCH first_or_next ROW ONLY")
    g.add("first_or_next", "FIRST_P", "NEXT")
    g.add("select_limit_value", "a_expr", "ALL")
    g.add("values_clause", "VALUES '(' expr_list ')'", "values_clause ',' '(' expr_list ')'")
    g.add("PreparableStmt", "SelectStmt", "InsertStmt", "UpdateStmt", "DeleteStmt")
    g.add("InsertStmt", "opt_with_clause INSERT INTO insert_target insert_rest returning_clause")
    g.add("opt_with_clause", "with_clause", "")
    g.add("insert_target", "qualified_name", "qualified_name AS ColId")
    g.add("insert_rest", "SelectStmt", "'(' insert_column_list ')' SelectStmt",
          "DEFAULT VALUES")
    g.add("insert_column_list", "insert_column_item", "insert_column_list ',' insert_column_item")
    g.add("insert_column_item", "ColId opt_indirection")
    g.add("returning_clause", "RETURNING target_list", "")
    g.add("UpdateStmt", "opt_with_clause UPDATE relation_expr_opt_alias SET set_clause_list "
          "from_clause where_clause returning_clause")
    g.add("relation_expr_opt_alias", "relation_expr %prec UMINUS", "relation_expr ColId",
          "relation_expr AS ColId")
    g.add("set_clause_list", "set_clause", "set_clause_list ',' set_clause")
    g.add("set_clause", "set_target '=' a_expr", "'(' set_target_list ')' '=' a_expr")
    g.add("set_target", "ColId opt_indirection")
    g.add("set_target_list", "set_target", "set_target_list ',' set_target")
    g.add("DeleteStmt", "opt_with_clause DELETE_P FROM relation_expr_opt_alias using_clause "
          "where_clause returning_clause")
    g.add("using_clause", "USING from_list", "")


WIDE_UNRESERVED = 100


def family(g, k, rng, unreserved, families_kw, wide):
    """One object kind: CREATE, ALTER and DROP statements with their clauses."""
    obj = families_kw[k]
    n = lambda w: "%s_%d" % (w, k)
    pick = lambda m: rng.sample(unreserved, m)
    # CREATE [OR REPLACE] obj [IF NOT EXISTS] name ( elements ) options
    g.add(n("Create"),
          "CREATE opt_or_replace %s %s %s %s" % (obj, n("name"), n("elements"), n("opts")),
          "CREATE opt_or_replace %s IF_P NOT EXISTS %s %s %s" % (obj, n("name"), n("elements"), n("opts")))
    g.add(n("name"), *(["qualified_name"] if k % 3 else ["name"]) )
    g.add(n("elements"), "", "'(' %s ')'" % n("element_list"))
    g.add(n("element_list"), n("element"), "%s ',' %s" % (n("element_list"), n("element")))
    g.add(n("element"),
          "ColId Typename ColQualList",
          "CONSTRAINT name TableConstraint",
          "TableConstraint",
          "LIKE qualified_name %s" % n("like_opts"))
    g.add(n("like_opts"), "", "%s INCLUDING %s" % (n("like_opts"), n("like_opt")),
          "%s EXCLUDING %s" % (n("like_opts"), n("like_opt")))
    g.add(n("like_opt"), *pick(19 + k % 6))
    # Options: a list of clauses each introduced by a keyword of this family,
    # then WITH ( def_list ).
    clause_kw = pick(4 + k % 5)
    g.add(n("opts"), "", "%s %s" % (n("opts"), n("opt")))
    opt_alts = ["WITH '(' def_list ')'", "OPTIONS '(' def_list ')'"]
    for i, w in enumerate(clause_kw):
        shape = (i + k) % 6
        if shape == 0:
            opt_alts.append("%s opt_equal SignedIconst" % w)
        elif shape == 1:
            opt_alts.append("%s opt_equal Sconst" % w)
        elif shape == 2:
            opt_alts.append("%s TO name" % w)
        elif shape == 3:
            opt_alts.append("%s '(' any_name_list ')'" % w)
        elif shape == 4:
            opt_alts.append("%s BY a_expr" % w)
        else:
            opt_alts.append("%s '(' def_list ')'" % w)
    if wide:
        for w in clause_kw:
            opt_alts += ["%s ColId" % w, "%s DEFAULT" % w]
    g.add(n("opt"), *opt_alts)
    # ALTER obj [IF EXISTS] name cmd, cmd, ...
    g.add(n("Alter"),
          "ALTER %s %s %s" % (obj, n("name"), n("cmds")),
          "ALTER %s IF_P EXISTS %s %s" % (obj, n("name"), n("cmds")),
          "ALTER %s %s RENAME TO name" % (obj, n("name")),
          "ALTER %s %s OWNER TO RoleSpec" % (obj, n("name")))
    g.add(n("cmds"), n("cmd"), "%s ',' %s" % (n("cmds"), n("cmd")))
    cmd_kw = pick(3 + k % 4)
    cmd_alts = ["ADD_P %s" % n("element"), "ADD_P COLUMN %s" % n("element"),
                "DROP opt_column ColId opt_drop_behavior",
                "DROP opt_column IF_P EXISTS ColId opt_drop_behavior",
                "DROP CONSTRAINT name opt_drop_behavior",
                "ALTER opt_column ColId %s" % n("colcmd"),
                "SET '(' def_list ')'", "RESET '(' def_list ')'"]
    for i, w in enumerate(cmd_kw):
        if i % 3 == 0:
            cmd_alts.append("SET %s" % w)
            if wide:
                cmd_alts.append("SET %s ColLabel" % w)
        elif i % 3 == 1:
            cmd_alts.append("ENABLE_P %s name" % w)
        else:
            cmd_alts.append("DISABLE_P %s name" % w)
    g.add(n("cmd"), *cmd_alts)
    g.add(n("colcmd"), "SET DEFAULT a_expr", "DROP DEFAULT", "SET NOT NULL_P", "DROP NOT NULL_P",
          "TYPE_P Typename opt_collate_clause %s" % n("using"),
          "SET '(' def_list ')'", "RESET '(' def_list ')'")
    g.add(n("using"), "USING a_expr", "")
    # DROP obj [IF EXISTS] names [CASCADE | RESTRICT]
    g.add(n("Drop"),
          "DROP %s any_name_list opt_drop_behavior" % obj,
          "DROP %s IF_P EXISTS any_name_list opt_drop_behavior" % obj)
    # COMMENT ON obj name IS 'text'
    g.add(n("Comment"), "COMMENT ON %s any_name IS Sconst" % obj)
    return [n("Create"), n("Alter"), n("Drop"), n("Comment")]


def build(families, wide):
    rng = random.Random(1000 + families)
    g = Grammar()
    nunres = BASE_UNRESERVED + PER_FAMILY_UNRESERVED * families + (WIDE_UNRESERVED if wide else 0)
    unreserved = keyword_names(nunres, "UK")
    families_kw = keyword_names(families, "OBJ")  # object kinds are unreserved too
    colname = keyword_names(COL_NAME, "CK")
    typefunc = keyword_names(TYPE_FUNC, "TK")
    extra_unreserved = ["PARTITION", "NULLS_FIRST", "NULLS_LAST", "FIRST_P", "NEXT", "ROW",
                        "SETOF", "TYPE_P", "PRECISION", "VARYING", "FLOAT_P", "DOUBLE_P",
                        "INT_P", "INTEGER", "SMALLINT", "BIGINT", "REAL", "DECIMAL_P",
                        "NUMERIC", "BOOLEAN_P", "CHARACTER", "VARCHAR"]
    # Type names stay out of the identifier classes, or Typename would be
    # ambiguous; they are keywords of their own, as in real grammars.
    typewords = extra_unreserved[6:]

    g.add("stmtmulti", "stmtmulti ';' stmt", "stmt")
    stmts = ["SelectStmt", "InsertStmt", "UpdateStmt", "DeleteStmt"]
    tail = []
    expressions(g)
    select(g)
    for k in range(families):
        tail += family(g, k, rng, unreserved, families_kw, wide)
    g.add("stmt", *(stmts + tail + [""]))
    g.add("ColQualList", "", "ColQualList ColQual")
    g.add("ColQual", "NOT NULL_P", "NULL_P", "DEFAULT b_expr", "UNIQUE", "PRIMARY KEY",
          "CHECK '(' a_expr ')'", "REFERENCES qualified_name opt_name_list",
          "COLLATE any_name")
    g.add("TableConstraint", "CHECK '(' a_expr ')'", "UNIQUE '(' name_list ')'",
          "PRIMARY KEY '(' name_list ')'",
          "FOREIGN KEY '(' name_list ')' REFERENCES qualified_name opt_name_list")
    g.add("opt_or_replace", "OR REPLACE", "")
    g.add("opt_column", "COLUMN", "")
    g.add("opt_drop_behavior", "CASCADE", "RESTRICT", "")
    g.add("opt_collate_clause", "COLLATE any_name", "")
    g.add("opt_equal", "'='", "")
    g.add("def_list", "def_elem", "def_list ',' def_elem")
    g.add("def_elem", "ColLabel '=' def_arg", "ColLabel")
    g.add("def_arg", "func_type", "reserved_keyword", "NumericOnly", "Sconst")
    g.add("func_type", "Typename")
    g.add("NumericOnly", "FCONST", "'-' FCONST", "SignedIconst")
    g.add("RoleSpec", "NonReservedWord", "CURRENT_USER", "SESSION_USER")

    unres_all = unreserved + families_kw + extra_unreserved[:6]
    g.add("ColId", "IDENT", "unreserved_keyword", "col_name_keyword")
    g.add("type_function_name", "IDENT", "unreserved_keyword", "type_func_name_keyword")
    g.add("NonReservedWord", "IDENT", "unreserved_keyword", "col_name_keyword",
          "type_func_name_keyword")
    g.add("ColLabel", "IDENT", "unreserved_keyword", "col_name_keyword",
          "type_func_name_keyword", "reserved_keyword")
    g.add("unreserved_keyword", *unres_all)
    g.add("col_name_keyword", *colname)
    g.add("type_func_name_keyword", *typefunc)
    reserved_as_label = [w for w in RESERVED if w not in ("AND", "OR", "NOT")]
    g.add("reserved_keyword", *reserved_as_label)
    keywords = RESERVED + unres_all + typewords + colname + typefunc
    return g, keywords


def wrap(words, lead, width=76):
    lines, cur = [], lead
    for w in words:
        if len(cur) + 1 + len(w) > width and cur != lead:
            lines.append(cur)
            cur = lead
        cur += " " + w
    lines.append(cur)
    return "\n".join(lines) + "\n"


def text(families, wide):
    g, keywords = build(families, wide)
    out = ["/* synthetic SQL-shaped grammar: %d families%s, %d rules, %d keywords */\n"
           % (families, " (wide)" if wide else "", g.nrules, len(keywords))]
    out.append("%{\nint yylex();\nvoid yyerror(const char *);\n%}\n")
    out.append("%token IDENT FCONST SCONST BCONST XCONST Op ICONST PARAM TYPECAST\n")
    out.append("%token COLON_EQUALS LESS_EQUALS GREATER_EQUALS NOT_EQUALS\n")
    seen = set()
    plain = [w for w in keywords if not (w in seen or seen.add(w))]
    out.append(wrap(plain, "%token"))
    out.append("%nonassoc SET\n%left UNION EXCEPT\n%left INTERSECT\n%left OR\n%left AND\n"
               "%right NOT\n%nonassoc IS ISNULL NOTNULL\n"
               "%nonassoc '<' '>' '=' LESS_EQUALS GREATER_EQUALS NOT_EQUALS\n"
               "%nonassoc BETWEEN IN_P LIKE ILIKE SIMILAR\n%nonassoc ESCAPE\n"
               "%left OVERLAPS\n%left Op\n%left '+' '-'\n%left '*' '/' '%'\n%left '^'\n"
               "%left COLLATE\n%right UMINUS\n%left JOIN CROSS LEFT FULL RIGHT INNER_P NATURAL\n%left '[' ']'\n%left '(' ')'\n"
               "%left TYPECAST\n%left '.'\n")
    out.append("%start stmtmulti\n%%\n")
    for lhs, alts in g.rules:
        out.append("%s\n    : %s\n" % (lhs, alts[0] or "/* empty */"))
        for a in alts[1:]:
            out.append("    | %s\n" % (a or "/* empty */"))
        out.append("    ;\n")
    out.append("%%\nint yylex() { return 0; }\nvoid yyerror(const char *) {}\n")
    return "".join(out)


def main(argv):
    args = argv[1:]
    wide = "--wide" in args
    args = [a for a in args if a != "--wide"]
    if not args:
        sys.stderr.write(__doc__)
        return 1
    data = text(int(args[0]), wide)
    if len(args) > 1:
        with open(args[1], "w") as f:
            f.write(data)
    else:
        sys.stdout.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
