# Writes the Debian package's copyright file, in Debian's machine-readable format, from the two
# files every package takes its notices from: LICENSE (ours) and THIRD-PARTY-NOTICES.txt.
#
#   awk -v contact="NAME <ADDRESS>" -f copyright.awk LICENSE THIRD-PARTY-NOTICES.txt
#
# An entry of the notices starts with "== NAME ==", then fields, one a line ("Field: value",
# continued on lines that start with a space), a blank line, and the licence text indented by two
# spaces. "Built into:" and "Loaded by:" list programs: Linux ones by their names, Windows ones
# as NAME.exe. What is built into a Linux program becomes a Files paragraph here (its "Files:"
# names the headers as the code includes them); what a Linux program loads comes with a copyright
# file of its own package and is only named. Each licence text is written once; two entries whose
# licences share a name must share its text, else the build stops (give one another name).

function fail(message) {
    print "copyright.awk: " message > "/dev/stderr"
    failed = 1
    exit 1
}

function normalized(text) {
    gsub(/[ \t\n]+/, " ", text)
    sub(/^ /, "", text)
    sub(/ $/, "", text)
    return text
}

# A licence text as a field's continuation: each line behind a space, an empty line as " .".
function continuation(text,    lines, count, i, out) {
    count = split(text, lines, "\n")
    out = ""
    for (i = 1; i <= count; ++i)
        out = out "\n" (lines[i] == "" ? " ." : " " lines[i])
    return out
}

function remember_licence(name, text) {
    if (name ~ / (and|or|with) /)
        fail("\"" name "\" is built into a Linux program: give it one licence name of its own")
    if (text == "")
        fail("licence " name " comes without its text")
    if (name in licence_text) {
        if (normalized(licence_text[name]) != normalized(text))
            fail("two different texts are both called " name)
        return
    }
    licence_text[name] = text
    licence_order[++licences] = name
}

function linux_programs(list,    words, count, i, out) {
    count = split(list, words, " ")
    out = ""
    for (i = 1; i <= count; ++i)
        if (words[i] !~ /\.exe$/)
            out = out (out == "" ? "" : ", ") words[i]
    return out
}

function trimmed_text(text) {
    sub(/\n+$/, "", text)
    return text
}

function finish_entry(    programs, loaded) {
    if (entry == "")
        return
    text = trimmed_text(text)
    programs = linux_programs(field["Built into"])
    if (programs != "") {
        if (field["Files"] == "")
            fail(entry " is built into " programs " but names no Files")
        remember_licence(field["License"], text)
        paragraphs = paragraphs "\nFiles: " field["Files"] "\nCopyright: " field["Copyright"] \
            "\nLicense: " field["License"] "\nComment: " entry ", built into " programs "." \
            (field["Source"] == "" ? "" : "\n Source: " field["Source"]) "\n"
    }
    loaded = linux_programs(field["Loaded by"])
    if (loaded != "")
        loaded_list = loaded_list "\n " entry ", loaded by " loaded
    entry = ""
}

# LICENSE: a title, our copyright line, then the licence's text.
FNR == NR {
    if (!own_copyright && sub(/^Copyright \([Cc]\) /, "")) {
        own_copyright = $0
        next
    }
    if (own_copyright && (own_text != "" || $0 != ""))
        own_text = own_text $0 "\n"
    next
}

/^== .* ==$/ {
    finish_entry()
    entry = substr($0, 4, length($0) - 6)
    split("", field)
    current = ""
    in_text = 0
    text = ""
    next
}

entry == "" { next }

in_text {
    sub(/^  /, "")
    text = text $0 "\n"
    next
}

/^$/ { in_text = 1; next }

/^ / {
    if (current == "")
        fail("a continuation line before any field in " entry)
    field[current] = field[current] "\n" $0
    next
}

{
    position = index($0, ": ")
    if (position == 0)
        fail("\"" $0 "\" in " entry " is no field")
    current = substr($0, 1, position - 1)
    field[current] = substr($0, position + 2)
}

END {
    if (failed)
        exit 1
    finish_entry()
    if (own_copyright == "")
        fail("LICENSE has no copyright line")
    print "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    print "Upstream-Name: Loamgraft"
    print "Upstream-Contact: " contact
    if (loaded_list != "")
        print "Comment: The programs load these libraries from their own packages, whose" \
            "\n copyright files give their terms:" loaded_list
    print ""
    print "Files: *"
    print "Copyright: " own_copyright
    print "License: Expat"
    # Ours first, so that its name stands for the text of LICENSE.
    own = trimmed_text(own_text)
    if ("Expat" in licence_text && normalized(licence_text["Expat"]) != normalized(own))
        fail("an entry's Expat text differs from LICENSE")
    printf "%s", paragraphs
    if (!("Expat" in licence_text))
        licence_order[++licences] = "Expat"
    licence_text["Expat"] = own
    for (i = 1; i <= licences; ++i)
        print "\nLicense: " licence_order[i] continuation(licence_text[licence_order[i]])
}
