#include "input/nulovani.h"

#include "app/app.h"

namespace plovenka {

void Nulovani(App& app) {
  app.log.line("Procedura - Nulování"_cp);
  app.log.line("Začátek - Nulování proměn"_cp);
  Projekt& p = app.projekt;
  for (float* field :
       {&p.vyskaHlavy,          &p.delkaHlavy,     &p.sirkaHlavy,    &p.prumerKrku,
        &p.vyskaKrku,           &p.vyskaTela,      &p.sirkaTela,     &p.hloubkaTela,
        &p.prumerRukyMax,       &p.prumerRukyMin,  &p.delkaRuky,     &p.delkaDlane,
        &p.sirkaDlane,          &p.vyskaDlane,     &p.prumerNohyMax, &p.prumerNohyMin,
        &p.delkaNohy,           &p.delkaChodidla,  &p.sirkaChodidla, &p.vyskaChodidla,
        &p.plochaHlavy,         &p.objemHlavy,     &p.objemKrku,     &p.objemTela,
        &p.plochaDlane,         &p.prumerRuky,     &p.objemRukou,    &p.objemRuky,
        &p.prumerNohy,          &p.plochaChodidla, &p.plochaNohy,    &p.objemNohou,
        &p.objemNohy,           &p.objemCloveka,   &p.vlastniObjem,  &p.vyskaCloveka,
        &p.hustotaCloveka,      &p.zaokrouhlovana, &p.hustotaVody,   &p.hmotnost,
        &p.gravitacniZrychleni, &p.silaGravitacni, &p.silaVztlakova, &p.rozdilSil}) {
    *field = 0;
  }
  p.verdikt.clear();
  app.log.line("Konec - Nulování proměn"_cp);
}

}  // namespace plovenka
