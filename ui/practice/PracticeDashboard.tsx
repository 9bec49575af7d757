// The practice dashboard ("/training"): choose a buyer, a difficulty and objections, start a
// practice call, and see the statistics, the latest sessions and the skill progress.
import { useState } from "react";
import { useNavigate } from "react-router-dom";
import type { Difficulty, ScenarioType } from "../api/training";
import { PracticeHero } from "./PracticeHero";
import { ScenarioPicker } from "./ScenarioPicker";
import { SessionHistoryCard } from "./SessionHistoryCard";
import { SkillProgressCard } from "./SkillProgressCard";
import { TwoColumnSkeleton } from "./Skeleton";
import { objectionLines, practiceUrl } from "./practice-url";
import { dashboardStats, recommendedScenario } from "./progress-view";
import { useDashboardData } from "./use-training-data";

export function PracticeDashboard() {
  const navigate = useNavigate();
  const { data, isPending } = useDashboardData();
  const [selected, setSelected] = useState<ScenarioType>("skeptical");
  const [difficulty, setDifficulty] = useState<Difficulty>("medium");
  const [objections, setObjections] = useState("");
  const [showObjections, setShowObjections] = useState(false);
  const [starting, setStarting] = useState(false);

  if (isPending) return <TwoColumnSkeleton />;

  const progress = data?.progress ?? null;
  const sessions = data?.sessions ?? [];
  const recommended = recommendedScenario(progress);

  const select = (type: ScenarioType) => {
    setSelected(type);
    setShowObjections(type === "custom");
  };

  const start = (scenario: ScenarioType) => {
    setStarting(true);
    navigate(practiceUrl({ scenario, difficulty, objections: objectionLines(objections) }));
  };

  return (
    <div className="mx-auto w-full max-w-6xl space-y-6 p-6">
      <PracticeHero
        stats={dashboardStats(progress)}
        recommended={recommended}
        starting={starting}
        onStart={() => start(selected)}
        onStartRecommended={() => {
          if (!recommended) return;
          select(recommended);
          start(recommended);
        }}
      />
      <div className="grid items-start gap-6 lg:grid-cols-3">
        <div className="space-y-6 lg:col-span-2">
          <ScenarioPicker
            selected={selected}
            difficulty={difficulty}
            objections={objections}
            showObjections={showObjections}
            onSelect={select}
            onDifficulty={setDifficulty}
            onObjections={setObjections}
          />
          <SessionHistoryCard sessions={sessions} />
        </div>
        {progress && <SkillProgressCard progress={progress} />}
      </div>
    </div>
  );
}
