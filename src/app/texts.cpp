/*
 * Converts the two contact texts set at build time to CP852 on first call and keeps them.
 */
#include "app/texts.h"

namespace plovenka::texts {

const std::string& kontaktEmail() {
  static const std::string text = cp852::fromUtf8(PLOVENKA_KONTAKT_EMAIL);
  return text;
}

const std::string& webAdresa() {
  static const std::string text = cp852::fromUtf8(PLOVENKA_WEB_ADRESA);
  return text;
}

}  // namespace plovenka::texts
