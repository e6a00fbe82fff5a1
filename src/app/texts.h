#pragma once
// Texts fixed for the whole program, shared by several screens.

#include <string>
#include <string_view>

#include "app/build_texts.h"
#include "base/cp852.h"

namespace plovenka::texts {

inline constexpr std::string_view kProductName = "Plovenka"_cp;
inline constexpr std::string_view kVersion = "1.0.0"_cp;
inline constexpr std::string_view kBuildDate = "3.12.2004"_cp;
inline constexpr std::string_view kAuthor = "Vranokos"_cp;

// Set when the program is built; shown in the header, the end screen, the
// error report and the HTML report.
const std::string& kontaktEmail();
const std::string& webAdresa();

inline constexpr std::string_view kNewProject = "Nový projekt"_cp;
inline constexpr std::string_view kOpenProject = "Otevřít projekt"_cp;
inline constexpr std::string_view kAboutTitle = "O aplikaci Plovenka"_cp;
inline constexpr std::string_view kEndItem = "Konec"_cp;
inline constexpr std::string_view kOwnValueItem = "Vlastní"_cp;
inline constexpr std::string_view kChoicePrompt = "Volba"_cp;
inline constexpr std::string_view kPathHint1 =
    "- Pokud nezadáte cestu soubor se uloží v programové složce aplikace! (Pozor: na"_cp;
inline constexpr std::string_view kPathHint2 =
    "  použití v operačních systémech Windows NT/2000/XP)"_cp;
inline constexpr std::string_view kReinstall = "Proveďte novou instalaci aplikace"_cp;
inline constexpr std::string_view kCfgDamaged = "Soubor plovenka.cfg je poškozen"_cp;

}  // namespace plovenka::texts
