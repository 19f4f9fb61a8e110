#!/usr/bin/env bash
# Makes the PDF and XLS files of the reference documents from their sources
# with LibreOffice. Run after editing the .fodt/.fods files (make_sources.py
# writes them afresh from its texts).
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
lo() { soffice -env:UserInstallation=file://$profile --headless "$@" >/dev/null; }
lo --convert-to pdf Legis1.fodt Legis2.fodt Legis3.fodt Legis6.fodt
lo --convert-to xls:"MS Excel 97" Venit.fods
