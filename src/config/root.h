/*
 * Nested plain structs, each with a visit method that pairs every member with its JSON key.
 * readJsonRecord takes a Root and needs no field list of its own, since the structs name their
 * keys themselves. A value is reached level by level: the text under PLACEMENT, Admob, Banner1
 * ends up in root.PLACEMENT->Admob->Banner1, and both optionals on the way have to be checked
 * before they are followed.
 */
#pragma once
// The configuration record the makers' server sends at every start: which ad networks
// serve which kinds and in which order, pacing, start-up ad, intro screens, level packs,
// popups. Plain data. The live record sits in AdsManager::instanceIn(engine)->AdsConfig; code
// outside the ads folder reads it through currentConfig(engine) (config_record.h) at each use.
#include <optional>
#include <string>

#include "platform/json/json_record.h"

namespace wobble {

struct Admob {
    // Numbers start at 0 while texts are optional, so an unset text can be told from an empty one
    // but an unset number cannot be told from 0.
    int ad_showAdStatus = 0;
    std::optional<std::string> Banner1;
    std::optional<std::string> Interstitial1;
    std::optional<std::string> Native1;
    std::optional<std::string> RewardedVideo1;
    std::optional<std::string> AppOpen1;

    // Passes members by reference, so a visitor can write them as well as read them. A member left
    // out here would keep its default whatever the JSON says.
    template <class V>
    void visit(V& v) {
        v("ad_showAdStatus", ad_showAdStatus);
        v("Banner1", Banner1);
        v("Interstitial1", Interstitial1);
        v("Native1", Native1);
        v("RewardedVideo1", RewardedVideo1);
        v("AppOpen1", AppOpen1);
    }
};

struct asFacebook {
    int ad_showAdStatus = 0;
    std::optional<std::string> Banner1;
    // Keyed Reward1 here but RewardedVideo1 in Admob, so code for one network cannot reuse the
    // other's key.
    std::optional<std::string> Reward1;
    std::optional<std::string> Interstitial1;

    template <class V>
    void visit(V& v) {
        v("ad_showAdStatus", ad_showAdStatus);
        v("Banner1", Banner1);
        v("Reward1", Reward1);
        v("Interstitial1", Interstitial1);
    }
};

struct asUnity {
    int ad_showAdStatus = 0;
    // A flag inside the object that PLACEMENT also calls Unity: in JSON it sits at PLACEMENT,
    // Unity, Unity.
    bool Unity = false;
    bool Unity_Banner = false;
    std::optional<std::string> Unity_App_ID;

    template <class V>
    void visit(V& v) {
        v("ad_showAdStatus", ad_showAdStatus);
        v("Unity", Unity);
        v("Unity_Banner", Unity_Banner);
        v("Unity_App_ID", Unity_App_ID);
    }
};

struct PLACEMENT {
    // Qualified because the member has the same name as its type; a bare Admob would change
    // meaning within the struct, which C++ does not allow.
    std::optional<wobble::Admob> Admob;
    std::optional<asFacebook> Facebook;
    std::optional<asUnity> Unity;

    template <class V>
    void visit(V& v) {
        v("Admob", Admob);
        v("Facebook", Facebook);
        v("Unity", Unity);
    }
};

// currentConfig returns a default-built Root when there is no live record, so changing an
// initialiser here also changes what such a run sees.
struct Root {
    int status = 0;
    std::optional<std::string> app_privacyPolicyLink;
    int app_needInternet = 0;
    int app_updateAppDialogStatus = 0;
    std::optional<std::string> app_versionCode;
    int app_redirectOtherAppStatus = 0;
    std::optional<std::string> app_newPackageName;
    int app_dialogBeforeAdShow = 0;
    int app_adShowStatus = 0;
    int app_howShowAd = 0;
    std::optional<std::string> app_adPlatformSequence;
    std::optional<std::string> app_alernateAdShow;
    int app_screenShow = 0;
    int app_splashAd = 0;
    int app_dualAds = 0;
    int app_nativeBannerAlter = 0;
    int app_guideClickCount = 0;
    int app_exitAds = 0;
    std::optional<std::string> app_nativeColor;
    int app_mainClickCntSwAd = 0;
    int app_innerClickCntSwAd = 0;
    bool All_Levels = false;
    std::optional<wobble::PLACEMENT> PLACEMENT;

    template <class V>
    void visit(V& v) {
        // The strings are the names used in the JSON, odd spellings such as app_alernateAdShow
        // included. Renaming a member is harmless to the format, but changing its string makes
        // existing records miss that field.
        v("status", status);
        v("app_privacyPolicyLink", app_privacyPolicyLink);
        v("app_needInternet", app_needInternet);
        v("app_updateAppDialogStatus", app_updateAppDialogStatus);
        v("app_versionCode", app_versionCode);
        v("app_redirectOtherAppStatus", app_redirectOtherAppStatus);
        v("app_newPackageName", app_newPackageName);
        v("app_dialogBeforeAdShow", app_dialogBeforeAdShow);
        v("app_adShowStatus", app_adShowStatus);
        v("app_howShowAd", app_howShowAd);
        v("app_adPlatformSequence", app_adPlatformSequence);
        v("app_alernateAdShow", app_alernateAdShow);
        v("app_screenShow", app_screenShow);
        v("app_splashAd", app_splashAd);
        v("app_dualAds", app_dualAds);
        v("app_nativeBannerAlter", app_nativeBannerAlter);
        v("app_guideClickCount", app_guideClickCount);
        v("app_exitAds", app_exitAds);
        v("app_nativeColor", app_nativeColor);
        v("app_mainClickCntSwAd", app_mainClickCntSwAd);
        v("app_innerClickCntSwAd", app_innerClickCntSwAd);
        v("All_Levels", All_Levels);
        v("PLACEMENT", PLACEMENT);
    }
};

}  // namespace wobble
