/*
 * Keeps the interface wording as compile-time pairs of English and French strings, from which
 * drawing code takes one side by calling In with a language flag. Phrase is the unit; AdviceText,
 * DetailText and CharacterText group several phrases for the strips, detail pages and cards. The
 * pointers lead to string literals that live as long as the program, so a result of In may be kept
 * and must not be freed. The constants are inline, so several source files can include the header
 * and still share one object per name. Initialisation goes by position, and a string left out at
 * the end becomes a null pointer, not a compile error.
 */
#pragma once

// Every word the artwork shows, in English and French. French uses a no-break space (U+00A0)
// before the colon and semicolon and typographic apostrophes, as French typesetting does; both
// write the minus sign as U+2212.

namespace talvern::artwork {

// A plain aggregate: the order inside the braces alone decides the language, so a swapped pair
// compiles and shows French in the English artwork. The strings are bytes, not letters. In UTF-8
// the five letters of "CRÊTE" take six bytes, so strlen is no measure of width and cutting at a
// byte offset can split a letter.
struct Phrase
{
  // Returned when the flag is false.
  const char* en;
  // Must be given even when the word is the same in both languages, as for "DRIVE", because
  // nothing falls back to the English text.
  const char* fr;
  // Picks by the flag alone and returns the stored pointer without a null check: kSize.In(true)
  // gives "TAILLE", kSize.In(false) gives "SIZE". A phrase remembers no language, so a caller has
  // to pass the same flag for everything it draws into one image.
  const char* In(bool french) const { return french ? fr : en; }
};

namespace texts {

// Header and panels.
inline constexpr Phrase kProduct{"QUORVEL", "QUORVEL"};
// The French text is the longer one, 23 characters against 20, so it is the one to check when the
// box or font size changes.
inline constexpr Phrase kProductTagline{"TEACHING COMPRESSOR", "COMPRESSEUR PÉDAGOGIQUE"};
inline constexpr Phrase kBrand{"TALVERN", "TALVERN"};
// The code is itself a phrase, so it follows the same flag as the other texts and cannot disagree
// with the language drawn around it.
inline constexpr Phrase kLanguageCode{"EN", "FR"};
inline constexpr Phrase kSize{"SIZE", "TAILLE"};
// The French title leaves out "gain", which keeps it close in length to the English one: 23
// characters against 22. A fuller translation needs a wider box.
inline constexpr Phrase kHistoryTitle{"GAIN REDUCTION HISTORY", "HISTORIQUE DE RÉDUCTION"};
inline constexpr Phrase kTransferTitle{"TRANSFER CURVE", "COURBE DE TRANSFERT"};
// The arrow is a character of the text, not a drawn shape, so the chosen font needs a glyph for
// U+2192. It reads from the horizontal quantity, input, to the vertical one, output.
inline constexpr Phrase kTransferAxes{"IN → OUT, dB", "ENTRÉE → SORTIE, dB"};
// Also the word on the left of the arrow in kTransferAxes. The two are separate literals, so a new
// wording has to be entered in both.
inline constexpr Phrase kLevelIn{"IN", "ENTRÉE"};
inline constexpr Phrase kLevelOut{"OUT", "SORTIE"};
// Short for the peak gain reduction; the English word alone could also be read as a signal peak,
// so it depends on its place beside the reduction reading.
inline constexpr Phrase kPeakGr{"PEAK", "CRÊTE"};
inline constexpr Phrase kCharacter{"CHARACTER", "CARACTÈRE"};
// The word of the faceplate's detail marker and of every detail card's title.
inline constexpr Phrase kLearn{"LEARN", "DÉTAILS"};
// Spelled alike in both languages, yet both sides are filled because In would otherwise return
// null for French.
inline constexpr Phrase kLegendSource{"SOURCE", "SOURCE"};
inline constexpr Phrase kLegendSteady{"STEADY", "STABLE"};
inline constexpr Phrase kLegendCompression{"COMPRESSION", "COMPRESSION"};
// Same wording as kRelease but a separate constant: this one names a part of the history trace,
// the other a knob. Either can be shortened to fit its own place without touching the other.
inline constexpr Phrase kLegendRelease{"RELEASE", "RELÂCHEMENT"};
// A unit symbol, hence lower case among capitals: an upper-case S would stand for siemens.
inline constexpr Phrase kSeconds{"s", "s"};
// Capitals here, mixed case for the two values that follow, so the heading and its setting use
// different letter styles.
inline constexpr Phrase kKnee{"KNEE", "COUDE"};
// Mixed case: the knee box is too narrow for capitals at a readable size.
inline constexpr Phrase kKneeHard{"Hard", "Dur"};
// Counterpart of kKneeHard: the two values take turns in the same narrow box, so both have to fit
// it. "Doux" and "Soft" have four letters, the longest of the set.
inline constexpr Phrase kKneeSoft{"Soft", "Doux"};

// Knob labels.
inline constexpr Phrase kThreshold{"THRESHOLD", "SEUIL"};
// The French label keeps only "reduction", 9 letters instead of the 14 characters of the English
// one. The help text in kOptoPeakHelp uses the same short French word, so the two should change
// together.
inline constexpr Phrase kPeakReduction{"PEAK REDUCTION", "RÉDUCTION"};
inline constexpr Phrase kDrive{"DRIVE", "DRIVE"};
inline constexpr Phrase kRatio{"RATIO", "TAUX"};
inline constexpr Phrase kAttack{"ATTACK", "ATTAQUE"};
// At 11 letters the French word is much longer than the English one, which matters when sizing a
// knob label. kReleaseAlert abbreviates the same word for its own place.
inline constexpr Phrase kRelease{"RELEASE", "RELÂCHEMENT"};
// The French word is twice as long, 12 letters against 6, so a label box sized from the English
// text alone would be too small.
inline constexpr Phrase kMakeup{"MAKEUP", "COMPENSATION"};
inline constexpr Phrase kGain{"GAIN", "GAIN"};
inline constexpr Phrase kMix{"MIX", "MIX"};

// Characters: name, kind, second line of the description.
inline constexpr Phrase kCleanKind{"Transparent compression", "Compression transparente"};
// The same words as the heading of kOptoCard, stored separately. Changing one leaves the other as
// it was, and the same character would then carry two descriptions.
inline constexpr Phrase kOptoKind{"Optical compression", "Compression optique"};
// Not the wording of kFetCard's heading, which speaks of fast transistor compression. The French
// text here already says transistor, while the English keeps the abbreviation.
inline constexpr Phrase kFetKind{"FET compression", "Compression à transistor"};
// The same words as the heading of kVcaCard, so a change belongs in both places.
inline constexpr Phrase kVcaKind{"Bus compression", "Compression de bus"};
// A description line for the CLEAN character alone. The other three have an advice text and a card
// further down; CLEAN has neither.
inline constexpr Phrase kCleanLine{"Feed-forward peak compressor", "Compresseur crête à action directe"};
// Invites a click, so it suits only a character that has a card: OPTO, FET and VCA here, not
// CLEAN.
inline constexpr Phrase kCardHint{"Click here for the character card", "Cliquez ici pour la fiche du caractère"};

// Expert panel.
inline constexpr Phrase kExpertTitle{"SIDECHAIN", "SIDECHAIN"};
// Written in mixed case under a title in capitals, so the smaller line reads as an explanation and
// not as a second title.
inline constexpr Phrase kExpertSubtitle{"Detector settings", "Réglages du détecteur"};
inline constexpr Phrase kDetectorSource{"DETECTOR SOURCE", "SOURCE DU DÉTECTEUR"};
// One of the two values of the detector source; kExternal is the other. They are alternatives, so
// both must fit the same switch.
inline constexpr Phrase kInternal{"INTERNAL", "INTERNE"};
inline constexpr Phrase kExternal{"EXTERNAL", "EXTERNE"};
inline constexpr Phrase kMonitor{"MONITOR", "ÉCOUTE"};
// The action, as opposed to kMonitor, which is the heading of its section. kListenNote explains
// what is heard.
inline constexpr Phrase kListen{"LISTEN TO DETECTOR", "ÉCOUTER LE DÉTECTEUR"};
// Promises two behaviours: the signal is taken after the detector filter, and closing the panel
// ends the listening. If either changes in the plug-in, this sentence has to change in both
// languages.
inline constexpr Phrase kListenNote{
  "Hear the signal that drives the detector, after its filter. Closing the panel stops listening.",
  "Fait entendre le signal qui pilote le détecteur, après son filtre. Fermer le panneau arrête l’écoute."};
inline constexpr Phrase kDetectorFilter{"DETECTOR FILTER", "FILTRE DU DÉTECTEUR"};
inline constexpr Phrase kHighPass{"HIGH-PASS FILTER", "FILTRE PASSE-HAUT"};
// Names the quantity, while kFrequencyRange gives its limits. The two are separate so that they
// can be drawn in different places or styles.
inline constexpr Phrase kFrequency{"FREQUENCY", "FRÉQUENCE"};
// The limits are plain text, not derived from the filter's parameter. Extending the control to
// 1000 Hz, for example, would leave "500 Hz" standing until both strings are edited.
inline constexpr Phrase kFrequencyRange{"20 – 500 Hz", "20 – 500 Hz"};
inline constexpr Phrase kFilterNote{
  "The filter keeps low notes from driving the compression, so bass and kick pump less.",
  "Le filtre empêche les graves de piloter la compression : basse et kick font moins pomper."};
// First of three status texts that exclude one another: the internal detector, an external signal
// that is present, and an external signal that is missing. The space they share has to hold the
// longest, the French text for the missing signal.
inline constexpr Phrase kScInternal{"INTERNAL DETECTOR", "DÉTECTEUR INTERNE"};
inline constexpr Phrase kScActive{"SIDECHAIN ACTIVE", "SIDECHAIN ACTIF"};
// Tells the user that the external source is chosen but nothing arrives. Without a text of its own
// this state would look the same as working compression with no reduction.
inline constexpr Phrase kScInactive{"NO SIDECHAIN SIGNAL", "AUCUN SIGNAL SIDECHAIN"};

// Switch images.
inline constexpr Phrase kBypassWord{"BYPASS", "BYPASS"};
inline constexpr Phrase kDeltaWord{"DELTA", "DELTA"};
// Shown while delta is not being heard, so it explains what the switch would let the user hear
// instead of merely saying "off".
inline constexpr Phrase kDeltaOff{"WHAT IS REMOVED", "CE QUI EST RETIRÉ"};
inline constexpr Phrase kDeltaOn{"LISTENING", "ÉCOUTE EN COURS"};
// A state of its own beside off and listening: delta is still switched on, but bypass has silenced
// it. Showing kDeltaOn here would claim something audible that is not.
inline constexpr Phrase kDeltaMuted{"MUTED BY BYPASS", "COUPÉ PAR BYPASS"};
// Names the mode in full, so it can stand away from the switch, unlike kDeltaOn, which makes sense
// only beside the word DELTA.
inline constexpr Phrase kDeltaStatus{"DELTA ON", "DELTA ACTIF"};
// French shortens "relâchement" to "REL.", giving 11 characters against 12 in English, so both fit
// about the same space. The full word would make it 18.
inline constexpr Phrase kReleaseAlert{"FAST RELEASE", "REL. RAPIDE"};

// Tooltip label strip: rows in order.
inline constexpr Phrase kTooltipRows[18] = {
  {"Threshold", "Threshold"}, {"Ratio", "Ratio"},         {"Attack", "Attack"},
  {"Release", "Release"},     {"Makeup", "Makeup"},       {"Bypass", "Bypass"},
  {"Delta monitor", "Écoute Delta"}, {"Knee", "Knee"},    {"Dry / Wet", "Dry / Wet"},
  {"Off", "Off"},             {"On", "On"},               {"Hard", "Hard"},
  {"Soft", "Soft"},           {"Graph range", "Plage du graphe"}, {"30 dB", "30 dB"},
  {"60 dB", "60 dB"},         {"Input gain", "Gain entrée"}, {"Output gain", "Gain sortie"},
};

// Advice strips: label and sentence.
struct AdviceText
{
  // Names the control and is not a key: "RELEASE" heads four entries of kHelpStrips, so an entry
  // cannot be found by its label. Both fields have the same type, so exchanging them in an
  // initialiser compiles and puts the sentence where the short label belongs.
  Phrase label;
  // One sentence for a single strip. The longer explanation is in DetailText::body.
  Phrase sentence;
};

// Entries are addressed by position: attack 0 to 2, release 3 to 5, ratio 6 to 9, threshold 10 to
// 12, makeup 13 to 15, soft knee 16, hard knee 17, then mix, delta, bypass, reduction and the
// too-fast release at 22. kDetailPages follows the same order, so an entry is inserted or moved in
// both. The size is written out: a 24th entry without a new size fails to compile, but a deleted
// one leaves a last entry of null pointers that compiles.
inline constexpr AdviceText kHelpStrips[23] = {
  {{"ATTACK", "ATTAQUE"},
   {"Fast attack: a quicker response and more control over transients.",
    "Attaque rapide : une réponse plus vive et un meilleur contrôle des transitoires."}},
  {{"ATTACK", "ATTAQUE"},
   {"Medium attack: a versatile balance between punch and reduction.",
    "Attaque moyenne : un équilibre polyvalent entre impact et réduction."}},
  {{"ATTACK", "ATTAQUE"},
   {"Slow attack: more of the initial transient passes through before the reduction.",
    "Attaque lente : davantage du transitoire initial passe avant la réduction."}},
  {{"RELEASE", "RELÂCHEMENT"},
   {"Fast release: the teal trace returns to zero quickly.",
    "Relâchement rapide : la trace turquoise revient vite à zéro."}},
  {{"RELEASE", "RELÂCHEMENT"},
   {"Natural release: match the recovery to the rhythm of the music.",
    "Relâchement naturel : accordez la récupération au rythme de la musique."}},
  {{"RELEASE", "RELÂCHEMENT"},
   {"Slow release: the reduction may persist between transients.",
    "Relâchement lent : la réduction peut persister entre les transitoires."}},
  {{"RATIO", "TAUX"},
   {"Gentle ratio: subtle compression above the threshold.",
    "Taux doux : une compression subtile au-dessus du seuil."}},
  {{"RATIO", "TAUX"},
   {"Moderate ratio: the level differences above the threshold are clearly reduced.",
    "Taux modéré : les écarts de niveau au-dessus du seuil sont nettement réduits."}},
  {{"RATIO", "TAUX"},
   {"Strong ratio: firm compression that tightens the level differences above the threshold.",
    "Taux élevé : une compression ferme qui resserre les écarts de niveau au-dessus du seuil."}},
  {{"RATIO", "TAUX"},
   {"High ratio: close to limiting, a strong reduction of the level differences above it.",
    "Taux très élevé : proche de la limitation, les écarts au-dessus du seuil sont fortement réduits."}},
  {{"THRESHOLD", "SEUIL"},
   {"High threshold: compression starts only when the signal reaches it.",
    "Seuil haut : la compression ne démarre que lorsque le signal l’atteint."}},
  {{"THRESHOLD", "SEUIL"},
   {"Medium threshold: judge the result by the amount of gain reduction.",
    "Seuil moyen : jugez le résultat à la quantité de réduction de gain."}},
  {{"THRESHOLD", "SEUIL"},
   {"Low threshold: watch for almost continuous compression.",
    "Seuil bas : attention à une compression presque permanente."}},
  {{"MAKEUP", "COMPENSATION"},
   {"Negative makeup lowers the level after compression.",
    "Une compensation négative abaisse le niveau après la compression."}},
  {{"MAKEUP", "COMPENSATION"},
   {"Makeup: compare with and without compression at a similar perceived loudness.",
    "Compensation : comparez avec et sans compression à un volume perçu semblable."}},
  {{"MAKEUP", "COMPENSATION"},
   {"High makeup: keep an eye on the output levels.",
    "Compensation élevée : surveillez les niveaux de sortie."}},
  {{"KNEE", "COUDE"},
   {"Soft knee: the compression sets in gradually around the threshold.",
    "Coude doux : la compression s’installe progressivement autour du seuil."}},
  {{"KNEE", "COUDE"},
   {"Hard knee: the slope changes abruptly at the threshold.",
    "Coude dur : la pente change brusquement au seuil."}},
  {{"MIX", "MIX"},
   {"The mix sets the amount of parallel compression, blending dry and compressed signals.",
    "Le mix règle la part de compression parallèle en mêlant signal sec et signal compressé."}},
  {{"DELTA", "DELTA"},
   {"Delta lets you hear what the compression removes.",
    "Delta vous fait entendre ce que la compression retire."}},
  {{"BYPASS", "BYPASS"},
   {"Bypass compares the unprocessed and the processed audio.",
    "Bypass compare le son non traité et le son traité."}},
  {{"GR", "GR"},
   {"More than 6 dB of reduction: check that it is wanted.",
    "Plus de 6 dB de réduction : vérifiez que c’est voulu."}},
  {{"RELEASE", "RELÂCHEMENT"},
   {"A very fast release may cause distortion or pumping.",
    "Un relâchement très rapide peut causer de la distorsion ou du pompage."}},
};

// Outside kHelpStrips because it belongs to a character, not to the range of a setting; adding it
// there would shift the positions shared with kDetailPages. Its label matches the name in
// kOptoCard.
inline constexpr AdviceText kOptoAdvice{
  {"OPTO", "OPTO"},
  {"Smooth levelling for voices and instruments.", "Un nivellement en douceur pour les voix et les instruments."}};
// Lists four uses in both languages. The applications in kFetCard cover the same ground, so the
// strip and the card should not drift apart.
inline constexpr AdviceText kFetAdvice{
  {"FET", "FET"},
  {"Speed and character for voices, drums, bass and rooms.",
   "Vitesse et caractère pour les voix, la batterie, la basse et les ambiances."}};
// "Glue" has no literal French counterpart here: the translation says cohesion. Translate by
// meaning when editing, since the two sides are not word for word.
inline constexpr AdviceText kVcaAdvice{
  {"VCA", "VCA"},
  {"Punch and glue for buses, drums, mixes and mastering.",
   "Impact et cohésion pour les bus, la batterie, les mixages et le mastering."}};

// Detail pages: subject line and explanation.
struct DetailText
{
  // Repeats the label of the entry at the same position in kHelpStrips. That equality is kept by
  // hand: no shared constant ties the two tables together.
  Phrase label;
  // States the range or state for which the page holds, such as "Attack below 10 ms". The limits
  // exist here only as words, so the code that picks a page has to use the same numbers or the
  // card will describe another setting.
  Phrase subject;
  // The longest text of an entry, several sentences meant to wrap over lines. The string holds no
  // line breaks of its own, so wrapping is left to the drawing code, and the French usually needs
  // more room.
  Phrase body;
};

// Position n explains the advice at position n of kHelpStrips: entry 4 there is the natural
// release, and here it is the 80 to 300 ms page. Pages can overlap: 4 dB of reduction with a 25 ms
// release fits both page 3 (below 80 ms) and page 22 (3 dB or more and under 30 ms), but not page
// 21, which needs more than 6 dB. The soft knee page describes a bend 6 dB wide: with a threshold
// of −20 dB it runs from −23 to −17 dB.
inline constexpr DetailText kDetailPages[23] = {
  {{"ATTACK", "ATTAQUE"}, {"Attack below 10 ms", "Attaque sous 10 ms"},
   {"A fast attack grabs transients almost at once: peaks are controlled, but the sound can lose punch and become flatter. Listen to the start of each note and watch the blue trace rise steeply.",
    "Une attaque rapide saisit les transitoires presque aussitôt : les crêtes sont maîtrisées, mais le son peut perdre de l’impact et s’aplatir. Écoutez le début de chaque note et observez la montée raide de la trace bleue."}},
  {{"ATTACK", "ATTAQUE"}, {"Attack from 10 to 15 ms", "Attaque de 10 à 15 ms"},
   {"A medium attack lets the first milliseconds of each transient through before reducing the level: a balance between punch and control. Compare the start of the notes with and without compression.",
    "Une attaque moyenne laisse passer les premières millisecondes de chaque transitoire avant de réduire le niveau : un équilibre entre impact et contrôle. Comparez le début des notes avec et sans compression."}},
  {{"ATTACK", "ATTAQUE"}, {"Attack above 15 ms", "Attaque au-delà de 15 ms"},
   {"A slow attack lets the whole initial transient through, so drums and plucked notes keep their snap while the body of the sound is compressed. Watch the blue trace: it rises only after each peak.",
    "Une attaque lente laisse passer tout le transitoire initial : la batterie et les notes pincées gardent leur claquant tandis que le corps du son est compressé. La trace bleue ne monte qu’après chaque crête."}},
  {{"RELEASE", "RELÂCHEMENT"}, {"Release below 80 ms", "Relâchement sous 80 ms"},
   {"A fast release lets the level recover quickly after each peak: the sound stays lively and loud, but low notes may distort and the level may pump. Watch the teal trace drop back to zero.",
    "Un relâchement rapide laisse le niveau remonter vite après chaque crête : le son reste vivant et fort, mais les graves peuvent distordre et le niveau pomper. Observez la trace turquoise revenir à zéro."}},
  {{"RELEASE", "RELÂCHEMENT"}, {"Release from 80 to 300 ms", "Relâchement de 80 à 300 ms"},
   {"A natural release recovers at the pace of the music. Set it so that the reduction comes back close to zero just before the next beat; the teal trace shows the recovery.",
    "Un relâchement naturel récupère au rythme de la musique. Réglez-le pour que la réduction revienne près de zéro juste avant le temps suivant ; la trace turquoise montre la récupération."}},
  {{"RELEASE", "RELÂCHEMENT"}, {"Release above 300 ms", "Relâchement au-delà de 300 ms"},
   {"A slow release holds the reduction between transients: the level is smoother and more even, but quiet passages after a loud one stay turned down. Check that the trace has time to come back.",
    "Un relâchement lent maintient la réduction entre les transitoires : le niveau est plus lisse et régulier, mais les passages calmes après un passage fort restent atténués. Vérifiez que la trace a le temps de revenir."}},
  {{"RATIO", "TAUX"}, {"Ratio up to 2:1", "Taux jusqu’à 2:1"},
   {"A gentle ratio reduces the level above the threshold only slightly: a subtle, natural compression, well suited to whole mixes and acoustic sources.",
    "Un taux doux ne réduit que légèrement le niveau au-dessus du seuil : une compression subtile et naturelle, adaptée aux mixages entiers et aux sources acoustiques."}},
  {{"RATIO", "TAUX"}, {"Ratio from 2:1 to 4:1", "Taux de 2:1 à 4:1"},
   {"A moderate ratio clearly narrows the level differences above the threshold while keeping the dynamics alive: the usual choice for voices and instruments.",
    "Un taux modéré resserre nettement les écarts de niveau au-dessus du seuil tout en gardant une dynamique vivante : le choix courant pour les voix et les instruments."}},
  {{"RATIO", "TAUX"}, {"Ratio from 4:1 to 8:1", "Taux de 4:1 à 8:1"},
   {"A strong ratio holds the level firmly above the threshold: the sound becomes dense and upfront. Listen for lost accents and watch the curve flatten above the bend.",
    "Un taux élevé tient fermement le niveau au-dessus du seuil : le son devient dense et présent. Écoutez si des accents se perdent et observez la courbe s’aplatir après le coude."}},
  {{"RATIO", "TAUX"}, {"Ratio above 8:1", "Taux au-delà de 8:1"},
   {"A high ratio behaves almost like a limiter: the level hardly rises above the threshold any more. Useful for taming peaks, but the sound can become flat and lifeless.",
    "Un taux très élevé se comporte presque comme un limiteur : le niveau ne dépasse presque plus le seuil. Utile pour dompter les crêtes, mais le son peut devenir plat et sans vie."}},
  {{"THRESHOLD", "SEUIL"}, {"Threshold from −12 dB", "Seuil à partir de −12 dB"},
   {"A high threshold lets the compressor act only on the loudest peaks; most of the signal passes untouched. Watch the gain-reduction meter: it should move only on the accents.",
    "Un seuil haut ne fait agir le compresseur que sur les crêtes les plus fortes ; l’essentiel du signal passe intact. Le vumètre de réduction ne doit bouger que sur les accents."}},
  {{"THRESHOLD", "SEUIL"}, {"Threshold from −30 to −12 dB", "Seuil de −30 à −12 dB"},
   {"A medium threshold compresses the louder parts of the signal. Judge the setting by the gain reduction rather than by the knob: a few dB on the loud passages is a common target.",
    "Un seuil moyen compresse les parties fortes du signal. Jugez le réglage à la réduction de gain plutôt qu’au bouton : quelques dB sur les passages forts sont une cible courante."}},
  {{"THRESHOLD", "SEUIL"}, {"Threshold below −30 dB", "Seuil sous −30 dB"},
   {"A low threshold puts almost the whole signal above it, so the compressor works all the time. Watch for continuous gain reduction and a loss of the natural dynamics.",
    "Un seuil bas place presque tout le signal au-dessus de lui : le compresseur travaille en permanence. Surveillez une réduction de gain continue et la perte de la dynamique naturelle."}},
  {{"MAKEUP", "COMPENSATION"}, {"Makeup below 0 dB", "Compensation sous 0 dB"},
   {"Negative makeup lowers the output after compression, for example to match the level of the unprocessed signal or to leave headroom for what follows.",
    "Une compensation négative abaisse la sortie après la compression, par exemple pour égaler le niveau du signal non traité ou garder de la marge pour la suite."}},
  {{"MAKEUP", "COMPENSATION"}, {"Makeup from 0 to 6 dB", "Compensation de 0 à 6 dB"},
   {"Makeup restores the level that the compression took away. Compare with Bypass at a similar perceived loudness: louder always sounds better, so match the levels before judging.",
    "La compensation rend le niveau retiré par la compression. Comparez avec Bypass à volume perçu semblable : plus fort paraît toujours meilleur, alors égalisez les niveaux avant de juger."}},
  {{"MAKEUP", "COMPENSATION"}, {"Makeup above 6 dB", "Compensation au-delà de 6 dB"},
   {"High makeup raises the output strongly: check the output meters for overs and compare with Bypass at equal loudness before deciding.",
    "Une forte compensation monte nettement la sortie : vérifiez les dépassements sur les vumètres de sortie et comparez avec Bypass à volume égal avant de décider."}},
  {{"KNEE", "COUDE"}, {"Soft knee", "Coude doux"},
   {"A soft knee starts compressing gradually 3 dB below the threshold and reaches the full ratio 3 dB above it: the transition is smooth and less audible. The curve bends gently.",
    "Un coude doux commence à compresser progressivement 3 dB sous le seuil et atteint le taux complet 3 dB au-dessus : la transition est douce et moins audible. La courbe s’infléchit en souplesse."}},
  {{"KNEE", "COUDE"}, {"Hard knee", "Coude dur"},
   {"A hard knee applies the full ratio as soon as the signal crosses the threshold: a precise and assertive control. On the curve the slope changes at a sharp corner.",
    "Un coude dur applique le taux complet dès que le signal franchit le seuil : un contrôle précis et affirmé. Sur la courbe, la pente change en un angle net."}},
  {{"MIX", "MIX"}, {"Dry / wet mix", "Mélange sec / traité"},
   {"The mix blends the dry and the compressed signal: parallel compression. Lower values keep the natural transients while the compressed part adds density.",
    "Le mix mêle le signal sec et le signal compressé : c’est la compression parallèle. Des valeurs basses gardent les transitoires naturels tandis que la part compressée ajoute de la densité."}},
  {{"DELTA", "DELTA"}, {"Delta monitoring", "Écoute Delta"},
   {"Delta outputs only what the compressor removes, the difference between the input and the output. Use it to hear exactly which parts of the sound are being reduced.",
    "Delta ne fait entendre que ce que le compresseur retire, la différence entre l’entrée et la sortie. Servez-vous-en pour entendre précisément ce qui est réduit."}},
  {{"BYPASS", "BYPASS"}, {"Bypass", "Bypass"},
   {"Bypass switches between the unprocessed and the processed audio. Match their levels with the makeup first, otherwise the louder version will always seem better.",
    "Bypass alterne entre le son non traité et le son traité. Égalisez d’abord leurs niveaux avec la compensation, sinon la version la plus forte semblera toujours meilleure."}},
  {{"GR", "GR"}, {"More than 6 dB of gain reduction", "Plus de 6 dB de réduction de gain"},
   {"More than 6 dB of reduction is a guideline, not an error: heavy compression can be a deliberate choice. Check that it is wanted by comparing with Bypass at equal loudness.",
    "Plus de 6 dB de réduction est un repère, pas une erreur : une forte compression peut être un choix délibéré. Vérifiez qu’elle est voulue en comparant avec Bypass à volume égal."}},
  {{"RELEASE", "RELÂCHEMENT"}, {"Release too fast for the reduction", "Relâchement trop rapide pour la réduction"},
   {"With 3 dB of reduction or more, a release under 30 ms starts to follow the waveform itself: low notes may distort and the level may pump. Try a longer release.",
    "Avec 3 dB de réduction ou plus, un relâchement sous 30 ms se met à suivre la forme d’onde elle-même : les graves peuvent distordre et le niveau pomper. Essayez un relâchement plus long."}},
};

// Names three places that close a detail card: the card, the strip and a badge. It describes click
// handling found elsewhere, so a change there has to be carried over here. kCardClose mentions
// only the card itself.
inline constexpr Phrase kDetailClose{"Click the card, the advice strip or a badge to close it.",
                                     "Cliquez sur la fiche, la bande de conseils ou un badge pour la fermer."};

// Character cards.
struct CharacterText
{
  // The short name as it appears on the character's advice label. The five fields share one type,
  // so the compiler cannot notice two texts in the wrong order.
  Phrase name;
  // Says what kind of compression it is, next to a name that is only an abbreviation.
  Phrase heading;
  // How the character behaves, not how to set it; the settings belong in the example.
  Phrase what;
  // Starts with its own "Applications:" lead-in, so drawing code must not put a heading of that
  // name before it.
  Phrase uses;
  // Carries its "Example:" lead-in too. The figures have to be reachable with the character's own
  // controls, whose ranges are given in the help texts below.
  Phrase example;
};

// The example works with peak reduction and gain because this character fixes the other settings,
// as kOptoFixed says. Its target of 3 to 5 dB stays under the 6 dB above which the reduction
// advice applies.
inline constexpr CharacterText kOptoCard{
  {"OPTO", "OPTO"},
  {"Optical compression", "Compression optique"},
  {"An optical cell reacts to the signal with a smooth, programme-dependent attack and a release that slows down as it recovers: the levelling is gentle and musical.",
   "Une cellule optique réagit au signal avec une attaque douce qui dépend du programme et un relâchement qui ralentit en fin de récupération : le nivellement est doux et musical."},
  {"Applications: voices, bass, acoustic guitars, strings and pads.",
   "Applications : voix, basse, guitares acoustiques, cordes et nappes."},
  {"Example: on a lead vocal, raise the peak reduction until the meter shows 3 to 5 dB on the loudest phrases, then set the gain to match the level.",
   "Exemple : sur une voix principale, montez la réduction jusqu’à lire 3 à 5 dB sur les phrases les plus fortes, puis réglez le gain pour égaler le niveau."}};
// The example has to lie within the ranges of the FET help texts: 4:1 is one of the five ratios,
// 100 µs lies between 20 and 800 µs, and 200 ms between 50 and 1100 ms. Its upper target of 6 dB
// does not exceed 6 dB, so the advice about more than 6 dB does not contradict it.
inline constexpr CharacterText kFetCard{
  {"FET", "FET"},
  {"Fast transistor compression", "Compression rapide à transistor"},
  {"A field-effect transistor reacts within microseconds and adds colour as it works harder: the sound gains bite, density and presence.",
   "Un transistor à effet de champ réagit en quelques microsecondes et colore le son à mesure qu’il travaille : le son gagne en mordant, en densité et en présence."},
  {"Applications: voices, drums, bass and room microphones; ALL for an aggressive parallel crush.",
   "Applications : voix, batterie, basse et micros d’ambiance ; ALL pour un écrasement parallèle agressif."},
  {"Example: on a snare, choose 4:1, an attack near 100 µs and a release near 200 ms, then raise the drive until the reduction reaches 4 to 6 dB.",
   "Exemple : sur une caisse claire, choisissez 4:1, une attaque vers 100 µs et un relâchement vers 200 ms, puis montez le drive jusqu’à 4 à 6 dB de réduction."}};
// The settings named must exist as steps, since this character's controls do not move
// continuously: 2:1 is one of the three ratios, 10 ms lies within the 0.1 to 30 ms attack steps,
// and the automatic release is one of the four release choices.
inline constexpr CharacterText kVcaCard{
  {"VCA", "VCA"},
  {"Bus compression", "Compression de bus"},
  {"A voltage-controlled amplifier follows the settings precisely, with stepped ratios, attacks and releases: it holds a mix together without changing its tone.",
   "Un amplificateur commandé en tension suit fidèlement les réglages, avec des taux, des attaques et des relâchements par paliers : il soude un mixage sans en changer le timbre."},
  {"Applications: mix bus, drum bus, groups and mastering.",
   "Applications : bus de mixage, bus de batterie, groupes et mastering."},
  {"Example: on the mix bus, choose 2:1, an attack of 10 ms and the automatic release, then lower the threshold until the meter shows 1 to 3 dB.",
   "Exemple : sur le bus de mixage, choisissez 2:1, une attaque de 10 ms et le relâchement automatique, puis baissez le seuil jusqu’à lire 1 à 3 dB."}};
// Unlike kDetailClose, it first warns that the figures are only starting points, because a
// character card gives a concrete example to copy.
inline constexpr Phrase kCardClose{"These settings are starting points, not rules. Click the card to close it.",
                                   "Ces réglages sont des points de départ, pas des règles. Cliquez sur la fiche pour la fermer."};

// Help bubbles.
inline constexpr Phrase kModeHelp{
  "PRO: the compact view, for mixing without the teaching displays. EDU: the educational view, with tips, alerts and guides.",
  "PRO : la vue compacte, pour mixer sans les affichages pédagogiques. EDU : la vue pédagogique, avec conseils, alertes et repères."};
// Warns of a side effect: choosing a source overwrites the attack time once, after which the knob
// can be moved without the source taking it back.
inline constexpr Phrase kSourceHelp{
  "Choosing a source sets a starting attack time; the attack knob stays freely adjustable.",
  "Choisir une source règle un temps d’attaque de départ ; le bouton d’attaque reste librement réglable."};
// Names the three inputs of the automatic value. The manual value has to survive while AUTO is on,
// or switching it off could not bring it back as promised.
inline constexpr Phrase kAutoMakeupHelp{
  "AUTO makeup follows threshold, ratio and knee. Switching it off restores the manual makeup.",
  "La compensation AUTO suit le seuil, le taux et le coude. La couper rétablit la compensation manuelle."};
// The 45 and 450 ms are limits of the automatic time, not of the knob. The time in use changes
// with the signal, hence the pointer to the live reading.
inline constexpr Phrase kAutoReleaseHelp{
  "AUTO release adapts between 45 and 450 ms. Hover the release knob to see the live time.",
  "Le relâchement AUTO s’adapte entre 45 et 450 ms. Survolez le bouton de relâchement pour voir le temps réel."};
// Explains why a visible control has no effect while OPTO is chosen. Peak reduction and gain stay
// usable and have help texts of their own.
inline constexpr Phrase kOptoFixed{
  "Set by the OPTO character: the optical cell fixes this control and ignores it.",
  "Réglé par le caractère OPTO : la cellule optique fixe cette commande et l’ignore."};
// Adds that attack and release still work, so the user does not take the whole row of controls as
// locked, as could be concluded from the OPTO text.
inline constexpr Phrase kFetFixed{
  "Set by the FET character, which ignores this control; the timing stays manual with attack and release.",
  "Réglé par le caractère FET, qui ignore cette commande ; la réponse reste manuelle avec l’attaque et le relâchement."};
// Says where the knee comes from instead: it is tied to the ratio, so changing the ratio also
// changes how gradually the compression starts.
inline constexpr Phrase kVcaFixed{
  "Set by the VCA character, which ignores this control; the knee follows the chosen ratio.",
  "Réglé par le caractère VCA, qui ignore cette commande ; le coude suit le taux choisi."};
// Points out that zero is not the same as bypass: no compression takes place, but the colouration
// is still applied.
inline constexpr Phrase kOptoPeakHelp{
  "More peak reduction means more compression; at zero only the optical colouration remains.",
  "Plus de réduction, plus de compression ; à zéro, seule la coloration optique demeure."};
// Placed after the reduction, so turning it up does not drive the compressor harder. This is the
// contrast with the FET drive, which acts before it.
inline constexpr Phrase kOptoGainHelp{
  "The gain is the manual makeup, applied after the reduction.",
  "Le gain est la compensation manuelle, appliquée après la réduction."};
// The count in the sentence includes ALL: four numeric ratios and one special setting make five.
// Adding a ratio means changing the word as well as the list, in both languages.
inline constexpr Phrase kFetRatioHelp{
  "Five ratio choices: 4:1, 8:1, 12:1, 20:1 and ALL, an extreme setting with every ratio at once.",
  "Cinq taux au choix : 4:1, 8:1, 12:1, 20:1 et ALL, un réglage extrême avec tous les taux à la fois."};
// More drive mostly means more compression and not just more volume, because the nominal gain is
// taken back before the mix. Otherwise the wet part would also grow louder against the dry one.
inline constexpr Phrase kFetDriveHelp{
  "Drive raises the internal level into the compressor; the nominal gain is compensated before the mix.",
  "Le drive monte le niveau interne du compresseur ; le gain nominal est compensé avant le mix."};
// Mixes two units on purpose: the longest variable attack, 800 microseconds, is 0.8 ms, so the
// fixed 10 ms of SLOW is more than twelve times as long and lies outside the knob's range.
inline constexpr Phrase kFetAttackHelp{
  "Attack from 20 to 800 microseconds, or a fixed 10 ms with the SLOW switch.",
  "Attaque de 20 à 800 microsecondes, ou 10 ms fixes avec le bouton SLOW."};
// The times are nominal: with a memory that depends on the programme, the recovery heard can
// differ from the knob's value.
inline constexpr Phrase kFetReleaseHelp{
  "Release from 50 to 1100 ms, with a programme-dependent memory.",
  "Relâchement de 50 à 1100 ms, avec une mémoire qui dépend du programme."};
// Prepares the user for a threshold that seems to move by itself when only the ratio is changed.
// kVcaThresholdHelp says where the resulting value can be seen.
inline constexpr Phrase kVcaRatioHelp{
  "Three ratios: 2:1, 4:1 and 10:1. The effective threshold moves with the ratio.",
  "Trois taux : 2:1, 4:1 et 10:1. Le seuil effectif se déplace avec le taux."};
// The decimal sign follows the language, a point in English and a comma in French. Keep this in
// mind for any new fractional value, since the two strings are not formatted from a number.
inline constexpr Phrase kVcaAttackHelp{
  "Six attack steps, from 0.1 ms to 30 ms.",
  "Six paliers d’attaque, de 0,1 ms à 30 ms."};
// The automatic setting is one of the four steps, not an addition to them, which leaves three
// fixed times.
inline constexpr Phrase kVcaReleaseHelp{
  "Four release steps; the automatic release follows the duration of the compression.",
  "Quatre paliers de relâchement ; le relâchement automatique suit la durée de la compression."};
// The value set and the effective one can differ because the ratio shifts the latter, so the curve
// and the knob need not show the same point.
inline constexpr Phrase kVcaThresholdHelp{
  "Threshold in dBFS; the curve shows the effective threshold.",
  "Seuil en dBFS ; la courbe montre le seuil effectif."};
// Describes the VCA's automatic release, which has no stated limits. The 45 to 450 ms of
// kAutoReleaseHelp belong to the other text and should not be copied here.
inline constexpr Phrase kVcaAutoHelp{
  "AUTO release adapts to the depth and the duration of the compression.",
  "Le relâchement AUTO s’adapte à la profondeur et à la durée de la compression."};

// Cards and notices.
inline constexpr Phrase kGrInfoTitle{"GAIN REDUCTION (GR)", "RÉDUCTION DE GAIN (GR)"};
// Explains the direction of the meter: the bar starts at 0 dB and grows downward, so a longer bar
// means a quieter signal, the reverse of a level meter.
inline constexpr Phrase kGrInfoBody{
  "How far the compressor turns the signal down, in dB. 0 dB means no reduction; the bar grows downward as the compression works harder.",
  "De combien le compresseur abaisse le signal, en dB. 0 dB signifie aucune réduction ; la barre descend à mesure que la compression travaille."};

// The version number is part of both strings and is not taken from a build setting, so a new
// version needs an edit on each side.
inline constexpr Phrase kAboutTagline{"Teaching compressor · version 5.0", "Compresseur pédagogique · version 5.0"};
// Names the four characters, so adding or renaming one makes this text out of date, including the
// word for their number.
inline constexpr Phrase kAboutBody{
  "Four characters, CLEAN, OPTO, FET and VCA, and displays that show what the compression does while it works: history, transfer curve, meters, tips and detail cards.",
  "Quatre caractères, CLEAN, OPTO, FET et VCA, et des affichages qui montrent ce que fait la compression pendant qu’elle travaille : historique, courbe de transfert, vumètres, conseils et fiches."};
inline constexpr Phrase kAboutLanguage{"INTERFACE LANGUAGE", "LANGUE DE L’INTERFACE"};
// Each side puts its own language first: English artwork reads "English · Français", French
// artwork the reverse. Code that marks or detects a choice by position must therefore swap the two
// along with the language.
inline constexpr Phrase kAboutLanguageChoice{"English · Français", "Français · English"};
inline constexpr Phrase kAboutLink1{"TALVERN WEBSITE", "SITE DE TALVERN"};
// A short explanation under the link title. The address is not part of the text, so changing the
// wording does not change where a click leads.
inline constexpr Phrase kAboutLink1Note{"News and other products", "Actualités et autres produits"};
inline constexpr Phrase kAboutLink2{"DOWNLOAD PAGE", "PAGE DE TÉLÉCHARGEMENT"};
inline constexpr Phrase kAboutLink2Note{"Updates of Quorvel", "Mises à jour de Quorvel"};
// Contains the © character, which takes two bytes in UTF-8 and needs a glyph in the font used for
// small print.
inline constexpr Phrase kAboutCopyright{"© Talvern. All rights reserved.", "© Talvern. Tous droits réservés."};

// Confirms that the preference is stored, not that it is already in use; kRestartBody gives the
// missing step.
inline constexpr Phrase kRestartTitle{"LANGUAGE SAVED", "LANGUE ENREGISTRÉE"};
// Promises that reopening the editor window is enough. That holds only while the language is read
// anew each time the editor opens; reading it once when the module loads would make the sentence
// untrue.
inline constexpr Phrase kRestartBody{
  "The language preference was saved. Close and reopen the editor window to apply it; there is no need to restart the host.",
  "La préférence de langue est enregistrée. Fermez puis rouvrez la fenêtre de l’éditeur pour l’appliquer ; inutile de redémarrer l’hôte."};
// Identical in both languages, and still stored as a pair so that the button is drawn through In
// like the other texts.
inline constexpr Phrase kOk{"OK", "OK"};

} // namespace texts
} // namespace talvern::artwork
