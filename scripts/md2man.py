#!/usr/bin/env python3
"""md2man.py IN.md OUT NAME SECTION WHAT: the library's Markdown reference as a
manual page (man(7); tables as tagged lists), so the page and the Markdown say the
same. Knows the Markdown the reference uses: headings, paragraphs, lists,
fenced code, pipe tables, `code`, *emphasis*, **strong** and [links](x)."""
import re
import sys


def esc(text):
    text = text.replace("\\", "\\e")
    text = text.replace("-", "\\-")
    return text


def inline(text):
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    out = []
    # Code first, so what is inside it is not read as emphasis.
    for i, part in enumerate(re.split(r"`([^`]*)`", text)):
        if i % 2:
            out.append("\\fB" + esc(part) + "\\fR")
            continue
        part = esc(part)
        part = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", part)
        part = re.sub(r"\*([^*]+)\*", r"\\fI\1\\fR", part)
        out.append(part)
    return "".join(out)


def line(text):
    # A line may not start with a dot or an apostrophe: roff reads a request.
    return "\\&" + text if text[:1] in (".", "'") else text


def cells(row):
    return [c.strip() for c in row.strip().strip("|").split("|")]


def convert(md, name, section, what):
    lines = md.splitlines()
    out = ['.TH %s %s "" "QNGKWRAP" "QNGKWRAP"' % (name.upper(), section)]
    i = 0
    para = []

    def flush():
        if para:
            out.append(".PP")
            out.extend(line(inline(p)) for p in para)
            para.clear()

    while i < len(lines):
        s = lines[i]
        if s.startswith("```"):
            flush()
            out.append(".PP\n.nf\n.RS 2")
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(line(esc(lines[i])))
                i += 1
            out.append(".RE\n.fi")
        elif s.startswith("# "):
            flush()
            out.append(".SH NAME\n%s \\- %s" % (esc(name), esc(what)))
        elif s.startswith("## Contents"):
            # The page has its own way about; the Markdown's links do not work there.
            flush()
            i += 1
            while i < len(lines) and not lines[i].startswith("## "):
                i += 1
            continue
        elif s.startswith("## "):
            flush()
            out.append(".SH " + inline(s[3:]).upper())
        elif s.startswith("### "):
            flush()
            out.append(".SS " + inline(s[4:]))
        elif s.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                if not re.match(r"^\|[\s|:-]+\|$", lines[i]):
                    rows.append(cells(lines[i]))
                i += 1
            i -= 1
            # A table becomes a tagged list, a row an entry: the reference's
            # tables are too wide for a terminal's 80 columns as tbl tables,
            # which then overflow. The first cell tags the entry; with more
            # than two columns each other cell says its heading.
            head, body = rows[0], rows[1:]
            for r in body:
                r = r + [""] * (len(head) - len(r))
                out.append(".TP\n" + line(inline(r[0])))
                if len(head) == 2:
                    out.append(line(inline(r[1])))
                    continue
                for k in range(1, len(head)):
                    if r[k]:
                        out.append(line(inline(head[k] + ": " + r[k])))
                        if k < len(head) - 1:
                            out.append(".br")
        elif re.match(r"^(\s*)(- |\d+\. )", s):
            flush()
            m = re.match(r"^(\s*)(- |\d+\. )(.*)", s)
            item = [m.group(3)]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            i -= 1
            out.append(".IP \\(bu 2")
            out.extend(line(inline(p)) for p in item)
        elif not s.strip():
            flush()
        else:
            para.append(s.strip())
        i += 1
    flush()
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    src, dst, name, section, what = sys.argv[1:6]
    with open(src, encoding="utf-8") as f:
        page = convert(f.read(), name, section, what)
    with open(dst, "w", encoding="utf-8") as f:
        f.write(page)
