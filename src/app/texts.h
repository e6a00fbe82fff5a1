#pragma once
// Texts fixed for the whole program, shared by several screens.

#include <string>
#include <string_view>

#include "app/build_texts.h"
#include "base/cp852.h"

namespace plovenka::texts {

inline constexpr std::string_view kProdukt = "Plovenka"_cp;
inline constexpr std::string_view kVerze = "1.0.0"_cp;
inline constexpr std::string_view kDatumKompilace = "3.12.2004"_cp;
inline constexpr std::string_view kAutor = "Vranokos"_cp;

// Set when the program is built; shown in the header, the end screen, the
// error report and the HTML report.
const std::string& kontaktEmail();
const std::string& webAdresa();

inline constexpr std::string_view kNovyProjekt = "Nový projekt"_cp;
inline constexpr std::string_view kOtevritProjekt = "Otevřít projekt"_cp;
inline constexpr std::string_view kOAplikaci = "O aplikaci Plovenka"_cp;
inline constexpr std::string_view kKonec = "Konec"_cp;
inline constexpr std::string_view kVlastni = "Vlastní"_cp;
inline constexpr std::string_view kVolba = "Volba"_cp;
inline constexpr std::string_view kNapovedaCesta1 =
    "- Pokud nezadáte cestu soubor se uloží v programové složce aplikace! (Pozor: na"_cp;
inline constexpr std::string_view kNapovedaCesta2 =
    "  použití v operačních systémech Windows NT/2000/XP)"_cp;
inline constexpr std::string_view kReinstalace = "Proveďte novou instalaci aplikace"_cp;
inline constexpr std::string_view kCfgPoskozen = "Soubor plovenka.cfg je poškozen"_cp;

}  // namespace plovenka::texts
