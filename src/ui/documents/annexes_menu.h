#pragma once
// The annexes of the reports menu: "Anexa 7 - Lista copiilor - unitati de
// invatamnt" and "Anexa 9 - Solicitare AJOFM" ("Solicitari noi", "Toate
// solicitarile"), registered under their menu paths.

namespace qor::ui {

void registerAnnexReports();

}  // namespace qor::ui
