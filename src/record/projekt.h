#pragma once
// The one record of a run: every input, the twenty body measurements, every
// intermediate and final result, the verdict, and the settings and working
// strings kept beside them. Numbers are singles (flags and colours too);
// strings are CP852 bytes.

#include <string>

namespace plovenka {

// The data of one calculation: what each pass of the main menu clears.
struct CalculationData {
  // Body measurements in metres.
  float vyskaHlavy = 0;
  float delkaHlavy = 0;
  float sirkaHlavy = 0;
  float prumerKrku = 0;
  float vyskaKrku = 0;
  float vyskaTela = 0;  // from the end of the neck to the crotch
  float sirkaTela = 0;
  float hloubkaTela = 0;
  float prumerRukyMax = 0;
  float prumerRukyMin = 0;
  float delkaRuky = 0;  // from the shoulder to the palm
  float delkaDlane = 0;
  float sirkaDlane = 0;
  float vyskaDlane = 0;  // palm thickness
  float prumerNohyMax = 0;
  float prumerNohyMin = 0;
  float delkaNohy = 0;  // from the crotch to the sole, ankle included
  float delkaChodidla = 0;
  float sirkaChodidla = 0;
  float vyskaChodidla = 0;  // up to the ankle
  // Intermediate results (m, m2, m3).
  float plochaHlavy = 0;
  float objemHlavy = 0;
  float objemKrku = 0;
  float objemTela = 0;
  float plochaDlane = 0;
  float prumerRuky = 0;
  float objemRukou = 0;
  float objemRuky = 0;  // one arm with its palm
  float prumerNohy = 0;
  float plochaChodidla = 0;
  float plochaNohy = 0;
  float objemNohou = 0;
  float objemNohy = 0;  // one leg with its foot
  float objemCloveka = 0;
  float vlastniObjem = 0;  // 1 when the volume was typed in directly in this pass
  float vyskaCloveka = 0;
  float hustotaCloveka = 0;
  float zaokrouhlovana = 0;  // in and out of the rounding procedure
  float hustotaVody = 0;
  float hmotnost = 0;
  float gravitacniZrychleni = 0;
  float silaGravitacni = 0;
  float silaVztlakova = 0;
  float rozdilSil = 0;
  std::string verdikt;
};

// The record: the data of the calculation, and the settings, working strings
// and verdict colours that live beside it for the whole run.
struct Projekt : CalculationData {
  float barvaTextu = 0;      // normal text colour of the console
  float zaloha = 0;          // setting: saving also writes a backup copy
  std::string zalozniNazev;  // project name without extension, for the backup name
  float mazatLog = 0;        // setting: delete the run log at the normal end
  std::string nazevSouboru;  // the file of the current file operation
  std::string cestaTmp;      // run-log directory, ending in "\" when set
  float barvaVerdiktuKod = 0;
  std::string barvaVerdiktu;  // HTML colour name of the verdict
};

}  // namespace plovenka
