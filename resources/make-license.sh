#!/usr/bin/env bash
# Writes license.html.in (shown in a QTextBrowser) from the plain GPL-3 text.
# Output is pure ASCII in Qt's rich-text dialect: one <p> per paragraph,
# every source line kept and ended with <br />. The build puts the toolkit's
# version in place of @KLIMORA_QT_VERSION@.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
gpl="${GPL_TEXT:-/usr/share/common-licenses/GPL-3}"
out="$here/license.html.in"

[ -r "$gpl" ] || { echo "GPL text not found: $gpl" >&2; exit 1; }
grep -q 'END OF TERMS AND CONDITIONS' "$gpl" ||
    { echo "$gpl does not look like the GPL version 3" >&2; exit 1; }

perl -CSD -e '
use strict;
use warnings;

# Qt keeps newlines inside pre-wrap paragraphs, so each paragraph goes on
# one physical line and the breaks are only the explicit <br /> tags.
my $P   = q{margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;};
my $GAP = qq{<p style="-qt-paragraph-type:empty; $P"><br /></p>\n};

sub esc {
    my $s = shift;
    $s =~ s/&/&amp;/g;
    $s =~ s/</&lt;/g;
    $s =~ s/>/&gt;/g;
    $s =~ s/([^\x00-\x7F])/sprintf("&#%d;", ord $1)/ge;
    return $s;
}

sub para {
    my ($lines, %o) = @_;
    my $body = join "<br />", map { esc($_) } @$lines;
    $body = qq{<span style="font-weight:600;">$body</span>} if $o{bold};
    my $align = $o{center} ? q{ align="center"} : q{};
    return qq{<p$align style="$P">$body</p>\n};
}

my @paras;
my @cur;
while (my $l = <STDIN>) {
    $l =~ s/\r?\n\z//;
    $l =~ s/\s+\z//;
    if ($l eq q{}) {
        push @paras, [@cur] if @cur;
        @cur = ();
    } else {
        push @cur, $l;
    }
}
push @paras, [@cur] if @cur;

print q{<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd">}, "\n";
print q{<html><head><meta name="qrichtext" content="1" /><meta http-equiv="Content-Type" content="text/html; charset=windows-1252" /><style type="text/css">p, li { white-space: pre-wrap; }</style></head>}, "\n";
print qq{<body style=" font-family:\x27Sans Serif\x27; font-size:11pt; font-weight:400; font-style:normal;">\n};

print qq{<p align="center" style="$P"><span style="font-size:14pt; font-weight:600;">Klimora-Vuvir Parameter Tool LICENSE</span></p>\n};
print $GAP;
my @intro = (
    [ "Klimora-Vuvir Parameter Tool is free software: you can redistribute it",
      "and/or modify it under the terms of the GNU General Public License as",
      "published by the Free Software Foundation, either version 3 of the",
      "License, or (at your option) any later version." ],
    [ "This program is distributed in the hope that it will be useful,",
      "but WITHOUT ANY WARRANTY; without even the implied warranty of",
      "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU",
      "General Public License below for more details." ],
    [ "The user interface of this program was made with the Qt toolkit in",
      "version \@KLIMORA_QT_VERSION\@. The object code needed to relink the program against",
      "a newer version of the toolkit can be downloaded from the web site",
      "of Veltrix GmbH:" ],
);
for my $p (@intro) { print para($p); print $GAP; }
print qq{<p style="$P"><a href="https://www.veltrix.example/">https://www.veltrix.example/</a></p>\n};
print $GAP;
print qq{<hr />\n};
print $GAP;

for my $p (@paras) {
    my @l = @$p;
    if (!grep { !/^ {8,}\S/ } @l) {
        # The plain text centres its titles with leading blanks.
        s/^\s+// for @l;
        print para(\@l, center => 1, bold => 1);
    } elsif (@l == 1 && $l[0] =~ /^\s*\d+\.\s+\S.*\.$/) {
        s/^\s+// for @l;
        print para(\@l, bold => 1);
    } else {
        print para(\@l);
    }
    print $GAP;
}
print "</body></html>\n";
' <"$gpl" >"$out.tmp"

if LC_ALL=C grep -qP '[^\x00-\x7F]' "$out.tmp"; then
    echo "license.html.in would contain non-ASCII bytes" >&2
    rm -f "$out.tmp"
    exit 1
fi
mv "$out.tmp" "$out"
echo "written: $out"
