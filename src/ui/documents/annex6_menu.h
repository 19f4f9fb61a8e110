#pragma once
// The menu entries of annex 6: "Arata Anexa 6" (the period, then the
// workbook of the data folder written and opened) and "Initializeaza
// Anexa 6".
namespace qor::ui {

void registerAnnex6Reports();

}  // namespace qor::ui
