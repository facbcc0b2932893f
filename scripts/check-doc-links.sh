#!/usr/bin/env bash
# Every relative link of the Markdown files under DIR (a checkout, or an
# install's tree) must name a file or folder that is there; links to web
# pages and within a page are not looked at. Says which ones do not, and
# fails.
set -euo pipefail
dir=${1:?usage: check-doc-links.sh DIR}
broken=0
while IFS= read -r -d '' page; do
  # ](target) and ](target "title"), without the #anchor.
  while IFS= read -r target; do
    case $target in '' | http://* | https://* | mailto:* | '#'*) continue ;; esac
    path=${target%%#*}
    if [[ ! -e "$(dirname "$page")/$path" ]]; then
      echo "check-doc-links.sh: ${page#"$dir"/} links to $target, which is not there" >&2
      broken=1
    fi
  done < <(grep -o '\]([^)]*)' "$page" | sed 's/^](//; s/)$//; s/ .*//')
done < <(find "$dir" -name '*.md' -not -path '*/build*' -print0)
exit "$broken"
