/*
 * Keeps one instance of each exchangeable algorithm and looks them up by setting value. A lookup
 * returns the address of a member, so the pointer is good only while the struct lives, and the
 * same choice gives the same object each time, with the state it has gathered.
 */
#pragma once

#include "dorvan/crash/sumst.h"
#include "dorvan/crash/vectorst.h"
#include "dorvan/crash/weightst.h"
#include "dorvan/facade/settings.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/pricing/autopr.h"
#include "dorvan/pricing/dantzigpr.h"
#include "dorvan/pricing/devexpr.h"
#include "dorvan/pricing/parmultpr.h"
#include "dorvan/pricing/steeppr.h"
#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/ratiotest/defaultrt.h"
#include "dorvan/ratiotest/fastrt.h"
#include "dorvan/ratiotest/harrisrt.h"
#include "dorvan/scaling/equilisc.h"
#include "dorvan/scaling/geometsc.h"
#include "dorvan/scaling/leastsqsc.h"

namespace dorvan {

/// One of each exchangeable component. The facade owns them and lends the chosen ones to its solver. Each of the five
/// functions maps the value of a setting to its component, and "none" to null.
struct Components : HeapAllocated {
  DvnMainSM presolver{Timer::CPU_TIME};

  // One class serves both equilibrium scalers, and the flag alone tells them apart.
  DvnEquiliSC uniEquiScaler{false};
  DvnEquiliSC biEquiScaler{true};
  // The two geometric scalers differ in their first argument only; the one with 8 answers to
  // SCALING_ITERATED_GEOMETRIC.
  DvnGeometSC geoScaler1{1, 0.85, 1000.0};
  DvnGeometSC geoScaler8{8, 0.85, 1000.0};
  DvnLeastSqSC leastSqScaler;

  DvnWeightST weightStarter;
  DvnSumST sumStarter;
  DvnVectorST vectorStarter;

  DvnAutoPR autoPricer;
  DvnDantzigPR dantzigPricer;
  DvnParMultPR parMultPricer;
  DvnDevexPR devexPricer;
  DvnSteepPR quickSteepPricer{"Steep", DvnSteepPR::QUICK};
  DvnSteepExPR steepPricer;

  DvnDefaultRT textbookTester;
  DvnHarrisRT harrisTester;
  DvnFastRT fastTester;
  DvnBoundFlippingRT boundFlipTester;

  // Any value other than PRESOLVE_AUTO switches presolving off.
  DvnSimplifier* simplifier(int choice) { return choice == PRESOLVE_AUTO ? &presolver : nullptr; }

  DvnScaler* scaler(int choice) {
    switch (choice) {
      case SCALING_UNI_EQUILIBRIUM: return &uniEquiScaler;
      case SCALING_BI_EQUILIBRIUM: return &biEquiScaler;
      case SCALING_GEOMETRIC: return &geoScaler1;
      case SCALING_ITERATED_GEOMETRIC: return &geoScaler8;
      case SCALING_LEAST_SQUARES: return &leastSqScaler;
      // Covers unknown values as well, so a new scaler without a case here would silently mean no
      // scaling.
      default: return nullptr;
    }
  }

  DvnStarter* starter(int choice) {
    switch (choice) {
      case CRASH_WEIGHT: return &weightStarter;
      case CRASH_SUM: return &sumStarter;
      case CRASH_VECTOR: return &vectorStarter;
      default: return nullptr;
    }
  }

  DvnPricer* pricer(int choice) {
    switch (choice) {
      case PRICING_DANTZIG: return &dantzigPricer;
      case PRICING_PARMULT: return &parMultPricer;
      case PRICING_DEVEX: return &devexPricer;
      case PRICING_QUICKSTEEP: return &quickSteepPricer;
      case PRICING_STEEP: return &steepPricer;
      // Unlike scaler and starter, this never returns null: a value without a case gets the
      // automatic pricer.
      default: return &autoPricer;
    }
  }

  DvnRatioTester* ratioTester(int choice) {
    switch (choice) {
      case RATIO_TEXTBOOK: return &textbookTester;
      case RATIO_HARRIS: return &harrisTester;
      case RATIO_FAST: return &fastTester;
      // Here too the fallback is a real component, so the caller gets a ratio tester for every
      // choice.
      default: return &boundFlipTester;
    }
  }
};

}  // namespace dorvan
