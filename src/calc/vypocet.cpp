/*
 * Computes a body's volume from the measurements of its parts, then its height, weight, buoyancy
 * and density. Each result is stored in the project and written to the run log with its operands.
 * The steps depend on their order: areas and mean diameters come before the volumes that use them,
 * and the total volume before buoyancy and density. A skipped overflow does not stop the run, so
 * later steps go on with whatever the field holds.
 */
#include "calc/vypocet.h"

#include "app/app.h"
#include "text/arithmetic.h"

namespace plovenka {

namespace {

// Stores a wide result as a single. An overflow goes to the
// failure handler with code 6; when it is skipped the field keeps its value.
void store(App& app, float& field, Wide value) {
  // The value is computed before the attempt, so a retry converts the same number again. When the
  // conversion throws, the assignment does not happen.
  app.con.failures().attempt([&] { field = toSingle(value); });
}

}  // namespace

// Every expression is evaluated from left to right in the wide format and
// rounded only when it is stored; each later step reads the stored single.
void Vypocet(App& app) {
  // A reference, so each result lands in the project at once; nothing is rolled back if the
  // handler ends the program midway.
  Projekt& p = app.projekt;
  RunLog& log = app.log;
  float plochaKrku = 0;
  float plochaRuky = 0;

  log.line("Procedura - Výpočet"_cp);

  // Wide on the first operand makes the whole product wide; two plain floats would be multiplied
  // as floats.
  store(app, p.plochaHlavy, Wide{p.sirkaHlavy} * p.delkaHlavy);
  log.line("Plocha hlavy = šířka hlavy * délka hlavy ="_cp, p.sirkaHlavy, "*"_cp, p.delkaHlavy,
           "="_cp, p.plochaHlavy);

  store(app, p.objemHlavy, Wide{p.plochaHlavy} * p.vyskaHlavy);
  log.line("Objem hlavy = plocha hlavy * výška hlavy ="_cp, p.plochaHlavy, "*"_cp, p.vyskaHlavy,
           "="_cp, p.objemHlavy);

  // Circle area from the diameter, d * d * pi / 4: a diameter of 2 gives 3.141593. This area is a
  // local that starts at 0, so a skipped overflow makes the neck volume 0 instead of reusing an
  // earlier result.
  store(app, plochaKrku, square(p.prumerKrku) * kPi / 4);
  log.line("Plocha krku ="_cp, plochaKrku);

  store(app, p.objemKrku, Wide{plochaKrku} * p.vyskaKrku);
  log.line("Objem krku = ploch krku * výška krku ="_cp, plochaKrku, "*"_cp, p.vyskaKrku, "="_cp,
           p.objemKrku);

  store(app, p.objemTela, Wide{p.vyskaTela} * p.sirkaTela * p.hloubkaTela);
  log.line("Objem těla = výška těla * šířka těla * hloubka těla = "_cp, p.vyskaTela, "*"_cp,
           p.sirkaTela, "*"_cp, p.hloubkaTela, "="_cp, p.objemTela);

  store(app, p.plochaDlane, Wide{p.sirkaDlane} * p.delkaDlane);
  log.line("Plocha dlaně = šířka dlaně * délka dlaně ="_cp, p.sirkaDlane, "*"_cp, p.delkaDlane,
           "="_cp, p.plochaDlane);

  // The limb counts as a cylinder whose diameter is the mean of its widest and narrowest: 12 and 8
  // give 10.
  store(app, p.prumerRuky, (Wide{p.prumerRukyMax} + p.prumerRukyMin) / 2);
  log.line("(Největší průměr ruky + nejmenší průměr ruky) /2 = ("_cp, p.prumerRukyMax, "+"_cp,
           p.prumerRukyMin, ")/2 ="_cp, p.prumerRuky);

  store(app, plochaRuky, square(p.prumerRuky) * kPi / 4);
  log.line("Plocha ruky ="_cp, plochaRuky);

  // Cylinder plus a box for the palm. With areas 80 and 150, length 60 and palm height 2 it is
  // 4800 + 300 = 5100.
  store(app, p.objemRuky, Wide{plochaRuky} * p.delkaRuky + Wide{p.plochaDlane} * p.vyskaDlane);
  log.line("Objem 1 ruky  = (plocha ruky * délka ruky) + (plocha dlaně * výška dlaně) = ("_cp,
           plochaRuky, "*"_cp, p.delkaRuky, ") + ("_cp, p.plochaDlane, "*"_cp, p.vyskaDlane,
           ") ="_cp, p.objemRuky);

  // Only one arm is measured; the other is taken as equal.
  store(app, p.objemRukou, Wide{p.objemRuky} * 2);
  log.line("Objem rukou= objem 1 ruky * 2 ="_cp, p.objemRuky, "* 2 ="_cp, p.objemRukou);

  store(app, p.prumerNohy, (Wide{p.prumerNohyMax} + p.prumerNohyMin) / 2);
  log.line("(Největší průměr nohy + nejmenší průměr nohy) /2 = ("_cp, p.prumerNohyMax, "+"_cp,
           p.prumerNohyMin, ")/2 ="_cp, p.prumerNohy);

  // Unlike the arm's area, this one is a project field, so a skipped overflow leaves its earlier
  // value for the leg volume.
  store(app, p.plochaNohy, square(p.prumerNohy) * kPi / 4);
  log.line("Plocha nohy ="_cp, p.plochaNohy);

  store(app, p.plochaChodidla, Wide{p.sirkaChodidla} * p.delkaChodidla);
  log.line("Plocha chodidla = šířka chodidla * délka chodidla ="_cp, p.sirkaChodidla, "*"_cp,
           p.delkaChodidla, "="_cp, p.plochaChodidla);

  // Built like the arm: a cylinder for the leg and a box for the foot.
  store(app, p.objemNohy,
        Wide{p.plochaNohy} * p.delkaNohy + Wide{p.plochaChodidla} * p.vyskaChodidla);
  log.line("Objem 1 nohy = (plocha nohy * délka nohy) + (plocha chodidla * výška chodidla) = ("_cp,
           p.plochaNohy, "*"_cp, p.delkaNohy, ") + ("_cp, p.plochaChodidla, "*"_cp, p.vyskaChodidla,
           ") ="_cp, p.objemNohy);

  store(app, p.objemNohou, Wide{p.objemNohy} * 2);
  log.line("Objem nohou = objem 1 nohy * 2 ="_cp, p.objemNohy, "* 2 ="_cp, p.objemNohou);

  // A volume typed in directly is kept; the parts above are computed all the same.
  if (p.vlastniObjem == 0) {
    // Runs only while vlastniObjem is 0. Otherwise objemCloveka is left as it stands, and the
    // buoyancy and density below work from that value.
    store(app, p.objemCloveka,
          Wide{p.objemHlavy} + p.objemKrku + p.objemTela + p.objemRukou + p.objemNohou);
    log.line(
        "Objem člověka = objem hlavy + objem krku+ objem tela + objem rukou + objem nohou ="_cp,
        p.objemHlavy, "+"_cp, p.objemKrku, "+"_cp, p.objemTela, "+"_cp, p.objemRukou, "+"_cp,
        p.objemNohou, "="_cp, p.objemCloveka);
  }

  // Heights stacked from head to sole, so the leg counts by its length and the arms not at all.
  store(app, p.vyskaCloveka,
        Wide{p.vyskaHlavy} + p.vyskaKrku + p.vyskaTela + p.delkaNohy + p.vyskaChodidla);
  log.line(
      "Výška člověka = výška hlavy + výška krku + výška těla + délka nohy + výška chodidla = "_cp,
      p.vyskaHlavy, "+"_cp, p.vyskaKrku, "+"_cp, p.vyskaTela, "+"_cp, p.delkaNohy, "+"_cp,
      p.vyskaChodidla);

  store(app, p.silaGravitacni, Wide{p.hmotnost} * p.gravitacniZrychleni);
  log.line("Gravitační síla = hmotnost člověka * g = "_cp, p.hmotnost, "*"_cp,
           p.gravitacniZrychleni, "="_cp, p.silaGravitacni);

  // Uses the total volume, as if the body were wholly under water: 1000 * 9.81 * 0.07 gives 686.7.
  store(app, p.silaVztlakova, Wide{p.hustotaVody} * p.gravitacniZrychleni * p.objemCloveka);
  log.line("Vztlaková síla = hustota kapaliny * g * objem člověka = "_cp, p.hustotaVody, "*"_cp,
           p.gravitacniZrychleni, "*"_cp, p.objemCloveka, "="_cp, p.silaVztlakova);

  // Positive when weight exceeds buoyancy: a mass of 75 with the figures above gives 735.75 -
  // 686.7 = 49.05.
  store(app, p.rozdilSil, Wide{p.silaGravitacni} - p.silaVztlakova);
  log.line("Rozdíl sil = Fg - Fvz ="_cp, p.silaGravitacni, "-"_cp, p.silaVztlakova, "="_cp,
           p.rozdilSil);

  // Minus zero is zero here too, so the division below never meets a zero volume.
  if (p.objemCloveka == 0) {
    // hustotaCloveka is not touched here and keeps its earlier value.
    log.line("Objem člověka 0"_cp);
  } else {
    // A mass of 75 and a volume of 0.07 give about 1071.4. A tiny nonzero volume can still
    // overflow the single, which store passes to the handler.
    store(app, p.hustotaCloveka, Wide{p.hmotnost} / p.objemCloveka);
    log.line("Hustota člověka = Hmotnost člověka : Objem člověka = "_cp, p.hmotnost, ":"_cp,
             p.objemCloveka, "= "_cp, p.hustotaCloveka);
  }
}

}  // namespace plovenka
